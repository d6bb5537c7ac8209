#pragma once

#include "common/error.h"

#include <cstdint>
#include <string>

namespace chipsheet {

// What one run of a command-line tool left: its exit status, or why no status was had (no tool
// found, the process could not be started, or its streams or status could not be read to the
// end); and the bytes each stream gave until then. The runner produces it, a machine dump
// records it, and replay hands the recorded one to the same reading of the output.
struct ToolRun {
    Result<std::uint32_t> exitStatus = 0U;
    std::string output;
    std::string errorOutput;
};

} // namespace chipsheet
