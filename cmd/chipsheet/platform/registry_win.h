#pragma once

#include "common/tool_run.h"
#include "description/processor_registry.h"

#include <functional>
#include <string>

// platform/ is the thin Windows layer that main wires into collection: the registry values
// through the system's reg tool (here), the topology query (topology_win.h), the affinity and
// processor count (logical_cpus_win.h) and the console (console_output_win.h). Each unit only
// calls Windows and hands the answer to the portable logic below it.

namespace chipsheet {

// The runs of "reg query" for the values of processor 0's description, as a report makes
// them: one search for reg, made at the first run, serves them all.
std::function<ToolRun(const std::string& name)> cpuRegistryRuns();

// The processor description of processor 0, as far as it could be read; never fails.
RegistryValues queryCPURegistry();

} // namespace chipsheet
