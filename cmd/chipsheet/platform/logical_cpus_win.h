#pragma once

#include <cstdint>

namespace chipsheet {

// GetProcessAffinityMask of this process: whether it succeeded, and both masks.
struct processAffinity {
    bool read = false;
    std::uint64_t processMask = 0;
    std::uint64_t systemMask = 0;
};

processAffinity readProcessAffinity();

// dwNumberOfProcessors of GetSystemInfo.
std::uint32_t numberOfProcessors();

// Logical processors this process may run on: the bits of its affinity mask, or the system's
// processor count when the mask cannot be read or is empty.
std::int64_t logicalCPUCount();

} // namespace chipsheet
