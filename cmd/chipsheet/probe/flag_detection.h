#pragma once

#include "probe/cpuid_amd64.h"
#include "probe/feature_tables.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace chipsheet {

// Detected flag names; each name at most once, kept in ascending byte order.
using FeatureSet = std::set<std::string, std::less<>>;

// The way detection reaches the processor: the real cpuid, or recorded words in tests.
using CPUIDFunction = std::function<CPUIDWords(std::uint32_t leaf, std::uint32_t subleaf)>;

struct DetectedFeatures {
    std::vector<std::string> flags; // sorted ascending by bytes
    std::string virtualization;     // "VT-x", "AMD-V" or empty
    std::string hypervisorVendor;   // empty when no hypervisor is detected
    bool hypervisorDetected = false;
};

// True when the bit number is below 32 and that bit of the word is 1.
bool bitSet(std::uint32_t word, std::uint64_t bit);

// Adds the name of every entry of the table whose bit is set in the word.
void addFeatureBits(FeatureSet& flags, std::uint32_t word, std::span<const FeatureBit> table);

// The hypervisor's own signature when it gives one, else the processor's. No signature is
// mapped to a product name.
std::string normalizeVendor(const std::string& hypervisorVendor,
                            const std::string& processorVendor);

// Asks the processor, through the given cpuid, for its feature flags, virtualization
// extension and hypervisor. Executes leaves 0, 1 and 0x80000000, then 7, 0x80000001 and
// 0x40000000 only where the processor reports them (at most six executions).
DetectedFeatures detectFlags(const CPUIDFunction& cpuid);

} // namespace chipsheet
