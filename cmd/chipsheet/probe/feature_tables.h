#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace chipsheet {

// The CPUID leaves the probe executes.
inline constexpr std::uint32_t vendorLeaf = 0;
inline constexpr std::uint32_t featureLeaf = 1;
inline constexpr std::uint32_t structuredFeatureLeaf = 7;
inline constexpr std::uint32_t hypervisorLeaf = 0x40000000;
inline constexpr std::uint32_t extendedRangeLeaf = 0x80000000;
inline constexpr std::uint32_t extendedFeatureLeaf = 0x80000001;

// Every leaf the probe may execute, all with subleaf 0: a machine dump records each of them,
// whatever the processor reports as its highest, so that replay never has to make one up.
inline constexpr std::array<std::uint32_t, 6> probedLeaves = {
    vendorLeaf,     featureLeaf,       structuredFeatureLeaf,
    hypervisorLeaf, extendedRangeLeaf, extendedFeatureLeaf,
};

enum class CPUIDRegister { EAX, EBX, ECX, EDX };

// One feature bit of a register word and the flag name it stands for.
struct FeatureBit {
    std::uint64_t bit;
    std::string_view name;
};

// The feature bits of one output word of one leaf (subleaf 0), in their listed order.
struct FeatureTable {
    std::uint32_t leaf;
    CPUIDRegister word;
    std::span<const FeatureBit> entries;
};

// Every feature table, in the order detection applies them. Bits not listed are not reported.
std::span<const FeatureTable> featureTables();

} // namespace chipsheet
