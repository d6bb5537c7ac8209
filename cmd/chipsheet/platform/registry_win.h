#pragma once

#include "common/tool_run.h"

#include <functional>
#include <string>

namespace chipsheet {

// The runs of "reg query" for the values of processor 0's description, as a report makes
// them: one search for reg, made at the first run, serves them all.
std::function<ToolRun(const std::string& name)> cpuRegistryRuns();

} // namespace chipsheet
