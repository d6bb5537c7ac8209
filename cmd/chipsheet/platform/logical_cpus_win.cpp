#include "platform/logical_cpus_win.h"

#include <windows.h>

#include <bit>

namespace chipsheet {

std::int64_t logicalCPUCount() {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) != 0) {
        const int bits = std::popcount(static_cast<std::uint64_t>(processMask));
        if (bits > 0) {
            return bits;
        }
    }
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors;
}

} // namespace chipsheet
