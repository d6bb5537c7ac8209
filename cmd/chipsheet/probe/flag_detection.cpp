#include "probe/flag_detection.h"

#include "probe/cpuid_amd64.h"

#include <array>
#include <functional>
#include <set>
#include <span>

namespace chipsheet {

namespace {

// Detected flag names; each name at most once, kept in ascending byte order.
using FeatureSet = std::set<std::string, std::less<>>;

// Bit 31 of ECX of leaf 1 is set by hypervisors for their guests; processors leave it clear.
constexpr std::uint64_t hypervisorPresentBit = 31;

// True when the bit number is below 32 and that bit of the word is 1.
bool bitSet(std::uint32_t word, std::uint64_t bit) {
    return bit < 32 && ((word >> bit) & 1U) != 0;
}

// Adds the name of every entry of the table whose bit is set in the word.
void addFeatureBits(FeatureSet& flags, std::uint32_t word, std::span<const FeatureBit> table) {
    for (const FeatureBit& entry : table) {
        if (bitSet(word, entry.bit)) {
            flags.emplace(entry.name);
        }
    }
}

// The hypervisor's own signature when it gives one, else the processor's.
std::string normalizeVendor(const std::string& hypervisorVendor,
                            const std::string& processorVendor) {
    return hypervisorVendor.empty() ? processorVendor : hypervisorVendor;
}

std::uint32_t wordOf(const CPUIDWords& words, CPUIDRegister which) {
    switch (which) {
    case CPUIDRegister::EAX:
        return words.EAX;
    case CPUIDRegister::EBX:
        return words.EBX;
    case CPUIDRegister::ECX:
        return words.ECX;
    case CPUIDRegister::EDX:
        return words.EDX;
    }
    return 0;
}

void addLeafFeatures(FeatureSet& flags, std::uint32_t leaf, const CPUIDWords& words) {
    for (const FeatureTable& table : featureTables()) {
        if (table.leaf == leaf) {
            addFeatureBits(flags, wordOf(words, table.word), table.entries);
        }
    }
}

} // namespace

DetectedFeatures detectFlags(const CPUIDFunction& cpuid) {
    const CPUIDWords vendor = cpuid(vendorLeaf, 0);
    const std::uint32_t highestBasicLeaf = vendor.EAX;
    // Only a fallback for a hypervisor without a signature of its own.
    const std::string processorVendor =
        registersToString(std::array{vendor.EBX, vendor.EDX, vendor.ECX});
    const CPUIDWords features = cpuid(featureLeaf, 0);
    const std::uint32_t highestExtendedLeaf = cpuid(extendedRangeLeaf, 0).EAX;

    FeatureSet flags;
    addLeafFeatures(flags, featureLeaf, features);
    if (highestBasicLeaf >= structuredFeatureLeaf) {
        addLeafFeatures(flags, structuredFeatureLeaf, cpuid(structuredFeatureLeaf, 0));
    }
    if (highestExtendedLeaf >= extendedFeatureLeaf) {
        addLeafFeatures(flags, extendedFeatureLeaf, cpuid(extendedFeatureLeaf, 0));
    }

    DetectedFeatures found;
    if (flags.contains("vmx")) {
        found.virtualization = "VT-x";
    } else if (flags.contains("svm")) {
        found.virtualization = "AMD-V";
    }

    // Leaf 0x40000000 means nothing on bare metal, so it is asked only under a hypervisor.
    found.hypervisorDetected = bitSet(features.ECX, hypervisorPresentBit);
    if (found.hypervisorDetected) {
        const CPUIDWords hypervisor = cpuid(hypervisorLeaf, 0);
        found.hypervisorVendor = normalizeVendor(
            registersToString(std::array{hypervisor.EBX, hypervisor.ECX, hypervisor.EDX}),
            processorVendor);
    }

    found.flags.assign(flags.begin(), flags.end());
    return found;
}

} // namespace chipsheet
