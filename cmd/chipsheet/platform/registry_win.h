#pragma once

#include "common/error.h"
#include "description/processor_registry.h"
#include "description/reg_output.h"

#include <string>

namespace chipsheet {

// Runs the system's "reg query <key> /v <name>", found by the safe search, and keeps what the
// run left.
RegRun runRegQuery(const std::string& key, const std::string& name);

// The same run for a value of processor 0's description.
RegRun runCPURegistryQuery(const std::string& name);

// The text of one registry value as the system's "reg query" tool prints it, white space
// collapsed; an error when the tool cannot be found or run, fails, or does not print it.
Result<std::string> regQuery(const std::string& key, const std::string& name);

// The processor description of processor 0, as far as it could be read; never fails.
RegistryValues queryCPURegistry();

} // namespace chipsheet
