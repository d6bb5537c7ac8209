#pragma once

#include <cstdint>
#include <functional>

namespace chipsheet {

// Logical processors this process may run on, from the two answers the system gives: the
// bits of the process's affinity mask when the mask could be read and is not empty, else the
// system's processor count, which is asked for only then.
std::int64_t countLogicalCPUs(bool affinityRead, std::uint64_t processMask,
                              const std::function<std::uint32_t()>& numberOfProcessors);

} // namespace chipsheet
