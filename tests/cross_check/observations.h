#pragma once
// What the check's own sources said about this machine. Windows fills it in (the *_win.cpp
// files); the comparison with a report is portable, so that its rules are tested on any machine.

#include "cpuid_decode.h"

#include <compare>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace crosscheck {

// A source's answer, or why it gave none (with the system's error code).
template <class T> using Answer = std::expected<T, std::string>;

// The values of HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0; nullopt when the value
// does not exist. Texts are UTF-8, white space already collapsed as the report does.
struct RegistryValues {
    Answer<std::optional<std::string>> vendorIdentifier;
    Answer<std::optional<std::string>> processorNameString;
    Answer<std::optional<std::string>> identifier;
    Answer<std::optional<std::uint32_t>> megahertz;
};

struct CacheKey {
    std::uint32_t level = 0;
    std::uint32_t type = 0; // PROCESSOR_CACHE_TYPE

    auto operator<=>(const CacheKey&) const = default;
};

// The topology records: of GetLogicalProcessorInformation on a machine of one processor group,
// of GetLogicalProcessorInformationEx, read by the check itself, where there are more.
struct TopologyCounts {
    std::string source; // the call the records came from
    std::uint64_t packages = 0;
    std::uint64_t cores = 0;
    std::uint64_t numaNodes = 0;
    std::map<CacheKey, std::uint64_t> cacheBytes;
};

struct Affinity {
    std::uint64_t processors = 0; // those this process may run on
    // Why the machine's own count is not that of this process (other processors in its mask,
    // more than one processor group); empty when it may run on every one.
    std::string partial;
};

struct WMIAnswers {
    Answer<std::uint64_t> logicalProcessors; // Win32_Processor.NumberOfLogicalProcessors, summed
    Answer<std::uint64_t> cores;             // Win32_Processor.NumberOfCores, summed
    Answer<std::uint64_t> processors;        // Win32_ComputerSystem.NumberOfProcessors
    Answer<bool> hypervisorPresent;          // Win32_ComputerSystem.HypervisorPresent
};

struct Observations {
    RegistryValues registry;
    CPUIDLeaves cpuid;
    Affinity affinity;
    Answer<TopologyCounts> topology;
    WMIAnswers wmi;
    std::vector<std::uint32_t> presentFeatures; // the numbers IsProcessorFeaturePresent said yes to
    // The machine the program runs on under x64 emulation ("ARM64"), or empty on an x86-64 one:
    // there the registry describes that machine's processor and CPUID the emulated one.
    std::string emulatedOn;
};

} // namespace crosscheck
