/*
 * Reads this process's affinity masks and the system's processor count from Windows; a failed mask
 * read shows in the first field rather than as an error.
 */
#include "platform/logical_cpus_win.h"

#include <windows.h>

namespace chipsheet {

ProcessAffinity readProcessAffinity() {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    const BOOL read = GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
    return {read != 0, static_cast<std::uint64_t>(processMask),
            static_cast<std::uint64_t>(systemMask)};
}

std::uint32_t numberOfProcessors() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors;
}

} // namespace chipsheet
