#pragma once

#include "common/error.h"
#include "machine_dump/machine_dump.h"

#include <string_view>

namespace chipsheet {

// The dump in a file's bytes. Fails with "dump line N: ..." for the first malformed line, or
// "dump: ..." when the lines contradict each other.
Result<MachineDump> readDump(std::string_view text);

} // namespace chipsheet
