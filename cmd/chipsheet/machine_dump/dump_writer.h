#pragma once

#include "machine_dump/machine_dump.h"

#include <string>

namespace chipsheet {

// The dump as the text of a file that readDump reads back to the same dump. Streams are
// split into one line per line of their own, the buffer into lines of 32 bytes.
std::string writeDump(const MachineDump& dump);

} // namespace chipsheet
