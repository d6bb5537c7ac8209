#include "console_window/close_prompt.h"
#include "console_window/explorer_start_win.h"
#include "platform/console_output_win.h"
#include "platform/machine_answers_win.h"
#include "report/checked_output.h"
#include "report/report.h"
#include "sources/machine_answers.h"

#include <cstdio>
#include <string_view>

// Arguments are ignored: the report has no options.
int main() {
    using namespace chipsheet;
    // Decided before reg runs: its process would join the console's list. Started from
    // Explorer, the window would close with the report the person asked for.
    const bool keepWindowOpen = explorerStart().fromExplorer;
    const CPUSources sources = cpuSourcesFrom(liveMachineAnswers());
    CheckedOutput output(standardOutputChannel());
    const int reportStatus = runReport(sources, output.sink());
    // Finished before the wait, so that the window shows a failure to write too. Standard error
    // is looked at only when there is something to say.
    const int status =
        finishRun(reportStatus, output, [](std::string_view line) { standardErrorSink()(line); });
    if (keepWindowOpen) {
        promptAndWaitForEnter(standardOutputSink(), stdin);
    }
    return status;
}
