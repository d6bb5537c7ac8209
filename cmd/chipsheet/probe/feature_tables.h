#pragma once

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

enum class cpuidRegister { EAX, EBX, ECX, EDX };

// One feature bit of a register word and the flag name it stands for.
struct featureBit {
    std::uint64_t bit;
    std::string_view name;
};

// The feature bits of one output word of one leaf (subleaf 0), in their listed order.
struct featureTable {
    std::uint32_t leaf;
    cpuidRegister word;
    std::span<const featureBit> entries;
};

// Every feature table, in the order detection applies them. Bits not listed are not reported.
std::span<const featureTable> featureTables();

} // namespace chipsheet
