#pragma once
// CPUID as the check reads it: which leaves to ask, and the identity, flags, virtualization and
// hypervisor they give. The words come from the instruction on Windows and from tables in the
// tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crosscheck {

struct CPUIDWords {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// The leaves behind the report's rows. A leaf beyond the processor's highest is not asked, and
// the hypervisor's leaf only when leaf 1 says there is one: otherwise they answer with
// whatever the processor's highest leaf holds.
struct CPUIDLeaves {
    CPUIDWords vendor;                    // leaf 0
    CPUIDWords signature;                 // leaf 1
    std::optional<CPUIDWords> structured; // leaf 7, subleaf 0
    CPUIDWords extendedRange;             // leaf 0x80000000
    std::optional<CPUIDWords> extended;   // leaf 0x80000001
    std::optional<CPUIDWords> hypervisor; // leaf 0x40000000
};

using CPUIDInstruction = std::function<CPUIDWords(std::uint32_t leaf, std::uint32_t subleaf)>;

CPUIDLeaves askLeaves(const CPUIDInstruction& cpuid);

// Display family and model: the extended fields count for family 15 (and, for the model, 6).
std::uint32_t displayFamily(const CPUIDLeaves& leaves);
std::uint32_t displayModel(const CPUIDLeaves& leaves);
std::uint32_t stepping(const CPUIDLeaves& leaves);

// The short names of the features set, sorted by byte value.
std::vector<std::string> flagNames(const CPUIDLeaves& leaves);

// Whether a name is one of the flags a report can list.
bool isFlagName(std::string_view name);

// "VT-x" for VMX, else "AMD-V" for SVM, else empty.
std::string virtualization(const std::vector<std::string>& flags);

// Leaf 1 ECX bit 31, which hypervisors set for their guests.
bool hypervisorBit(const CPUIDLeaves& leaves);

// The hypervisor's signature, else the processor's vendor signature, else "present"; each
// without trailing NULs and spaces.
std::string hypervisorName(const CPUIDLeaves& leaves);

} // namespace crosscheck
