#include "probe/flag_detection.h"

#include "probe/register_text.h"

#include <array>

namespace chipsheet {

namespace {

// Bit 31 of ECX of leaf 1 is set by hypervisors for their guests; processors leave it clear.
constexpr std::uint64_t hypervisorPresentBit = 31;

std::uint32_t wordOf(const cpuidWords& words, cpuidRegister which) {
    switch (which) {
    case cpuidRegister::EAX:
        return words.EAX;
    case cpuidRegister::EBX:
        return words.EBX;
    case cpuidRegister::ECX:
        return words.ECX;
    case cpuidRegister::EDX:
        return words.EDX;
    }
    return 0;
}

void addLeafFeatures(featureSet& flags, std::uint32_t leaf, const cpuidWords& words) {
    for (const featureTable& table : featureTables()) {
        if (table.leaf == leaf) {
            addFeatureBits(flags, wordOf(words, table.word), table.entries);
        }
    }
}

} // namespace

bool bitSet(std::uint32_t word, std::uint64_t bit) {
    return bit < 32 && ((word >> bit) & 1U) != 0;
}

void addFeatureBits(featureSet& flags, std::uint32_t word, std::span<const featureBit> table) {
    for (const featureBit& entry : table) {
        if (bitSet(word, entry.bit)) {
            flags.emplace(entry.name);
        }
    }
}

std::string normalizeVendor(const std::string& hypervisorVendor,
                            const std::string& processorVendor) {
    return hypervisorVendor.empty() ? processorVendor : hypervisorVendor;
}

detectedFeatures detectFlags(const cpuidFunction& cpuid) {
    const cpuidWords vendor = cpuid(vendorLeaf, 0);
    const std::uint32_t highestBasicLeaf = vendor.EAX;
    // Only a fallback for a hypervisor without a signature of its own.
    const std::string processorVendor =
        registersToString(std::array{vendor.EBX, vendor.EDX, vendor.ECX});
    const cpuidWords features = cpuid(featureLeaf, 0);
    const std::uint32_t highestExtendedLeaf = cpuid(extendedRangeLeaf, 0).EAX;

    featureSet flags;
    addLeafFeatures(flags, featureLeaf, features);
    if (highestBasicLeaf >= structuredFeatureLeaf) {
        addLeafFeatures(flags, structuredFeatureLeaf, cpuid(structuredFeatureLeaf, 0));
    }
    if (highestExtendedLeaf >= extendedFeatureLeaf) {
        addLeafFeatures(flags, extendedFeatureLeaf, cpuid(extendedFeatureLeaf, 0));
    }

    detectedFeatures found;
    if (flags.contains("vmx")) {
        found.virtualization = "VT-x";
    } else if (flags.contains("svm")) {
        found.virtualization = "AMD-V";
    }

    // Leaf 0x40000000 means nothing on bare metal, so it is asked only under a hypervisor.
    found.hypervisorDetected = bitSet(features.ECX, hypervisorPresentBit);
    if (found.hypervisorDetected) {
        const cpuidWords hypervisor = cpuid(hypervisorLeaf, 0);
        found.hypervisorVendor = normalizeVendor(
            registersToString(std::array{hypervisor.EBX, hypervisor.ECX, hypervisor.EDX}),
            processorVendor);
    }

    found.flags.assign(flags.begin(), flags.end());
    return found;
}

} // namespace chipsheet
