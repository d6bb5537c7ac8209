#pragma once

#include "common/error.h"
#include "common/tool_run.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace chipsheet {

// The value text from what "reg query <key> /v <name>" printed: the first line whose first
// field is exactly the name and which has a third field gives its fields from the third on,
// joined by single spaces (the second field is the type). Errors with
// "registry value <name> not found" when no line does.
Result<std::string> parseRegOutput(std::string_view output, std::string_view name);

// The value text the run printed, white space collapsed; an error that carries the tool's
// standard error when the run failed, ended with a status other than 0, or printed no value.
Result<std::string> interpretRegRun(const ToolRun& run, std::string_view name);

} // namespace chipsheet
