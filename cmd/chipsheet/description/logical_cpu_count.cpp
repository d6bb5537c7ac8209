#include "description/logical_cpu_count.h"

#include <bit>

namespace chipsheet {

std::int64_t countLogicalCPUs(bool affinityRead, std::uint64_t processMask,
                              const std::function<std::uint32_t()>& numberOfProcessors) {
    if (affinityRead) {
        const int bits = std::popcount(processMask);
        if (bits > 0) {
            return bits;
        }
    }
    return numberOfProcessors();
}

} // namespace chipsheet
