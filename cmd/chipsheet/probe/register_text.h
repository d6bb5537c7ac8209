#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace chipsheet {

// The characters CPUID packs into register words (vendor signatures): four bytes per word,
// least significant first, with trailing NUL and space bytes removed. Bytes before the last
// byte that is neither stay as they are.
std::string registersToString(std::span<const std::uint32_t> words);

} // namespace chipsheet
