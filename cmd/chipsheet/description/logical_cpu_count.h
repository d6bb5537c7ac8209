#pragma once

#include <cstdint>
#include <functional>

namespace chipsheet {

// The affinity masks of this process, as the system answered: whether they could be read,
// and the masks of the process and of the system.
struct ProcessAffinity {
    bool read = false;
    std::uint64_t processMask = 0;
    std::uint64_t systemMask = 0;

    bool operator==(const ProcessAffinity&) const = default;
};

// Logical processors this process may run on, from the two answers the system gives: the
// bits of the process's affinity mask when the mask could be read and is not empty, else the
// system's processor count, which is asked for only then.
std::int64_t countLogicalCPUs(const ProcessAffinity& affinity,
                              const std::function<std::uint32_t()>& numberOfProcessors);

} // namespace chipsheet
