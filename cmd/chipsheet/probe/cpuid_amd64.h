#pragma once

#include <cstdint>

namespace chipsheet {

// The four words one CPUID execution returns, named after the registers that hold them.
struct CPUIDWords {
    std::uint32_t EAX = 0;
    std::uint32_t EBX = 0;
    std::uint32_t ECX = 0;
    std::uint32_t EDX = 0;

    bool operator==(const CPUIDWords&) const = default;
};

// Executes CPUID with EAX = leaf and ECX = subleaf on the processor this thread runs on.
CPUIDWords cpuid(std::uint32_t leaf, std::uint32_t subleaf);

} // namespace chipsheet
