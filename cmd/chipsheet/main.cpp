#include "platform/console_output_win.h"
#include "platform/logical_cpus_win.h"
#include "platform/registry_win.h"
#include "platform/topology_win.h"
#include "probe/instruction_info.h"
#include "report/report.h"

// Arguments are ignored: the report has no options.
int main() {
    using namespace chipsheet;
    const CPUSources sources{
        .logicalCPUCount = logicalCPUCount,
        .fillTopology = fillTopology,
        .queryCPURegistry = queryCPURegistry,
        .fillInstructionInfo = fillInstructionInfo,
    };
    return runReport(sources, standardOutputSink());
}
