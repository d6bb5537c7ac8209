#pragma once

#include "description/logical_cpu_count.h"

#include <cstdint>

namespace chipsheet {

// GetProcessAffinityMask of this process.
ProcessAffinity readProcessAffinity();

// dwNumberOfProcessors of GetSystemInfo.
std::uint32_t numberOfProcessors();

// Logical processors this process may run on: the bits of its affinity mask, or the system's
// processor count when the mask cannot be read or is empty.
std::int64_t logicalCPUCount();

} // namespace chipsheet
