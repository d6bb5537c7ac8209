/*
 * Asks the running machine directly for four things: CPUID through the compiler's intrinsic, the
 * process's affinity mask, the processor features Windows reports, and the machine beneath x64
 * emulation. The emulation host comes from IsWow64Process2 when the system has it. The functions
 * share no state and can be called in any order.
 */
#include "sources_win.h"

#include "windows_features.h"

#include <cpuid.h>

#include <bit>
#include <cstdio>

namespace crosscheck {

CPUIDLeaves executeCPUID() {
    // askLeaves chooses which leaf and subleaf pairs to ask, and the lambda only runs the
    // instruction for each pair it is given.
    return askLeaves([](std::uint32_t leaf, std::uint32_t subleaf) {
        unsigned int eax = 0;
        unsigned int ebx = 0;
        unsigned int ecx = 0;
        unsigned int edx = 0;
        __cpuid_count(leaf, subleaf, eax, ebx, ecx, edx);
        return CPUIDWords{eax, ebx, ecx, edx};
    });
}

Affinity readAffinity() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // When the call fails, the count falls back to the system's processor count, and partial keeps
    // the reason so the row can still be compared.
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        const DWORD error = GetLastError();
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return {info.dwNumberOfProcessors,
                "GetProcessAffinityMask: " + systemText(error) +
                    "; the count is GetSystemInfo's number of processors"};
    }
    // Each set bit of the mask is one processor this process may run on, so a mask of 0x0F counts
    // 4.
    const auto processors = static_cast<std::uint64_t>(std::popcount(process));
    const WORD groups = GetActiveProcessorGroupCount();
    const DWORD total = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    Affinity affinity{processors, {}};
    // With more than one group, a single mask speaks for one group only, so the count is always
    // marked partial. With one group, it is marked partial when the mask is narrower than the
    // machine's, for example 4 of 8.
    if (groups != 1) {
        affinity.partial = "the machine has " + std::to_string(groups) + " processor groups";
    } else if (process != system || processors != total) {
        affinity.partial = "this process may run on " + std::to_string(processors) +
                           " of the machine's " + std::to_string(total) + " logical processors";
    }
    return affinity;
}

std::vector<std::uint32_t> presentFeatures() {
    std::vector<std::uint32_t> present;
    for (const WindowsFeature& feature : windowsFeatures()) {
        if (IsProcessorFeaturePresent(feature.number)) {
            present.push_back(feature.number);
        }
    }
    return present;
}

Answer<std::string> emulationHost() {
    // Windows 10 1709 and later; before it no Windows ran x64 programs on another processor.
    using IsWow64Process2Function = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // The function is looked up by name at run time, so the program still loads where kernel32 has
    // no such export; the machine is then taken as x86-64.
    const auto isWow64Process2 = reinterpret_cast<IsWow64Process2Function>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process2")));
    USHORT process = 0;
    USHORT native = 0;
    if (isWow64Process2 == nullptr) {
        return std::string();
    }
    if (!isWow64Process2(GetCurrentProcess(), &process, &native)) {
        return std::unexpected("IsWow64Process2: " + systemText(GetLastError()));
    }
    if (native == IMAGE_FILE_MACHINE_AMD64) {
        return std::string();
    }
    if (native == IMAGE_FILE_MACHINE_ARM64) {
        return std::string("ARM64");
    }
    char name[32];
    std::snprintf(name, sizeof(name), "machine 0x%04X", static_cast<unsigned>(native));
    return std::string(name);
}

} // namespace crosscheck
