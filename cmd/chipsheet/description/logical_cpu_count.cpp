/*
 * Counts the processors the affinity mask allows, falling back to the system's count.
 */
#include "description/logical_cpu_count.h"

#include <bit>

namespace chipsheet {

std::int64_t countLogicalCPUs(const ProcessAffinity& affinity,
                              const std::function<std::uint32_t()>& numberOfProcessors) {
    if (affinity.read) {
        const int bits = std::popcount(affinity.processMask);
        // For example, mask 0b1011 gives 3; an empty mask gives 0 and falls through.
        if (bits > 0) {
            return bits;
        }
    }
    return numberOfProcessors();
}

} // namespace chipsheet
