#pragma once

#include "probe/cpuid_amd64.h"
#include "probe/feature_tables.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chipsheet {

// The way detection reaches the processor: the real cpuid, or recorded words in tests.
using CPUIDFunction = std::function<CPUIDWords(std::uint32_t leaf, std::uint32_t subleaf)>;

struct DetectedFeatures {
    std::vector<std::string> flags; // sorted ascending by bytes
    std::string virtualization;     // "VT-x", "AMD-V" or empty
    std::string hypervisorVendor;   // empty when no hypervisor is detected
    bool hypervisorDetected = false;
};

// Asks the processor, through the given cpuid, for its feature flags, virtualization
// extension and hypervisor. Executes leaves 0, 1 and 0x80000000, then 7, 0x80000001 and
// 0x40000000 only where the processor reports them (at most six executions, each of a leaf of
// probedLeaves). A hypervisor without a signature of its own is named by the processor's;
// no signature is mapped to a product name.
DetectedFeatures detectFlags(const CPUIDFunction& cpuid);

} // namespace chipsheet
