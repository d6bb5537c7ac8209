#pragma once

#include <cstdint>

namespace chipsheet {

// Logical processors this process may run on: the bits of its affinity mask, or the system's
// processor count when the mask cannot be read or is empty.
std::int64_t logicalCPUCount();

} // namespace chipsheet
