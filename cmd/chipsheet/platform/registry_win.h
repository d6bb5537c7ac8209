#pragma once

#include "common/error.h"
#include "description/processor_registry.h"
#include "description/reg_output.h"

#include <functional>
#include <string>

// platform/ is the thin Windows layer that main wires into collection: the registry values
// through the system's reg tool (here), the topology query (topology_win.h), the affinity and
// processor count (logical_cpus_win.h) and the console (console_output_win.h). Each unit only
// calls Windows and hands the answer to the portable logic below it.

namespace chipsheet {

// Runs the system's "reg query <key> /v <name>", found by the safe search, and keeps what the
// run left.
RegRun runRegQuery(const std::string& key, const std::string& name);

// The runs of "reg query" for the values of processor 0's description, as a report makes
// them: one search for reg serves them all.
std::function<RegRun(const std::string& name)> cpuRegistryRuns();

// The text of one registry value as the system's "reg query" tool prints it, white space
// collapsed; an error when the tool cannot be found or run, fails, or does not print it.
Result<std::string> regQuery(const std::string& key, const std::string& name);

// The processor description of processor 0, as far as it could be read; never fails.
RegistryValues queryCPURegistry();

} // namespace chipsheet
