#pragma once

#include "common/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace chipsheet {

// What one run of "reg query <key> /v <name>" left: its exit status, or why no status was had
// (no tool found, the process could not be started, or its streams or status could not be
// read to the end); and the bytes each stream gave until then.
struct RegRun {
    Result<std::uint32_t> exitStatus = 0U;
    std::string output;
    std::string errorOutput;
};

// The value text from what "reg query <key> /v <name>" printed: the first line whose first
// field is exactly the name and which has a third field gives its fields from the third on,
// joined by single spaces (the second field is the type). Errors with
// "registry value <name> not found" when no line does.
Result<std::string> parseRegOutput(std::string_view output, std::string_view name);

// The value text the run printed, white space collapsed; an error that carries the tool's
// standard error when the run failed, ended with a status other than 0, or printed no value.
Result<std::string> interpretRegRun(const RegRun& run, std::string_view name);

} // namespace chipsheet
