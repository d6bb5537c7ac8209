#pragma once

#include "common/error.h"
#include "common/tool_run.h"
#include "description/collect.h"
#include "description/logical_cpu_count.h"
#include "description/topology_calls.h"
#include "probe/flag_detection.h"
#include "text/error_code_text.h"

#include <cstdint>
#include <functional>
#include <string>

// sources/ is the one seam between a machine and the report: what a machine answers to the
// calls a report makes (MachineAnswers, here), whether the system answers them, a dump or a
// test, and the one way the report's sources are made of those answers. The program, replay
// and recording thus share every step from the answers to the rows.

namespace chipsheet {

// A machine's raw answers to the calls a report makes, before anything of them is read.
struct MachineAnswers {
    // The affinity masks of the process.
    std::function<ProcessAffinity()> processAffinity;
    // The system's processor count.
    std::function<std::uint32_t()> processorCount;
    // The topology query as one call of the two-call logic, or the failure text the report
    // prints when it cannot be reached.
    std::function<Result<TopologyCall>()> topologyQuery;
    // The system's text for the error code of a topology call.
    MessageLookup messageText;
    CPUIDFunction cpuid;
    // The runs of "reg query" for processor 0's values, by value name.
    std::function<ToolRun(const std::string& name)> regRuns;
};

// The report's sources over the answers. Each source asks its answers only when collection
// calls it, in the program's order: the affinity, and the processor count only when the
// affinity gives no count; the topology query and its two calls; the reg runs, one value after
// another; the CPUID leaves the flags need.
CPUSources cpuSourcesFrom(MachineAnswers answers);

} // namespace chipsheet
