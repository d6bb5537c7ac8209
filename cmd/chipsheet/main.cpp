#include "console_window/close_prompt.h"
#include "console_window/explorer_start_win.h"
#include "platform/console_output_win.h"
#include "platform/machine_answers_win.h"
#include "report/report.h"
#include "sources/machine_answers.h"

#include <cstdio>

// Arguments are ignored: the report has no options.
int main() {
    using namespace chipsheet;
    // Decided before reg runs: its process would join the console's list. Started from
    // Explorer, the window would close with the report the person asked for.
    const bool keepWindowOpen = explorerStart().fromExplorer;
    const CPUSources sources = cpuSourcesFrom(liveMachineAnswers());
    const OutputSink output = standardOutputSink();
    const int status = runReport(sources, output);
    if (keepWindowOpen) {
        promptAndWaitForEnter(output, stdin);
    }
    return status;
}
