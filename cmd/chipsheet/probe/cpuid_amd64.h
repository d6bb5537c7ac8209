#pragma once

#include <cstdint>
#include <span>
#include <string>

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

// The characters CPUID packs into register words (vendor signatures): four bytes per word,
// least significant first, with trailing NUL and space bytes removed. Bytes before the last
// byte that is neither stay as they are.
std::string registersToString(std::span<const std::uint32_t> words);

} // namespace chipsheet
