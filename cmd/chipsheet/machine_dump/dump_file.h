#pragma once

#include "common/error.h"
#include "machine_dump/machine_dump.h"

#include <filesystem>
#include <string_view>

namespace chipsheet {

// The dump in the file at the path, whose name messages show as `shown` (UTF-8). Fails with
// "dump: ..." when the file cannot be opened or read, holds more than 1 GiB or there is not
// memory enough to read it, and otherwise as readDump. A pipe or a device is read as far as
// its end, or refused once it passes the limit.
Result<MachineDump> readDumpFile(const std::filesystem::path& path, std::string_view shown);

} // namespace chipsheet
