#pragma once

#include "common/error.h"
#include "common/tool_run.h"
#include "description/logical_cpu_count.h"
#include "description/topology_calls.h"
#include "machine_dump/machine_dump.h"
#include "probe/flag_detection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace chipsheet {

// What recording a machine asks of it: the sources of a report, reached as the program reaches
// them, and what the dump's free description of the machine is made of. chipsheet-dump wires
// the system's; tests wire their own.
struct MachineSources {
    std::function<ProcessAffinity()> processAffinity;
    std::function<std::uint32_t()> processorCount;
    // The topology query as one call of the two-call logic, or the failure text the report
    // prints when it cannot be reached.
    std::function<Result<TopologyCall>()> topologyQuery;
    MessageLookup messageText;
    CPUIDFunction cpuid;
    // The runs of "reg query" for processor 0's values; one search for reg serves them all.
    std::function<ToolRun(const std::string& name)> regRuns;
    // The operating system's name and version, and its code pages, for the description.
    std::function<std::string()> systemVersion;
    std::function<CodePages()> codePages;
};

// Records everything one report is computed from through the sources: the answers of the
// calls the program makes, the leaves the probe may execute (probedLeaves) whatever the
// processor reports as its highest, the runs of reg, and the report and exit status that this
// version computes from exactly that record, so that the dump is a test case.
MachineDump recordMachine(const MachineSources& sources, std::string_view toolVersion);

} // namespace chipsheet
