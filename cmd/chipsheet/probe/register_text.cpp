/*
 * Turns CPUID register words into text, low byte first, trimming trailing NULs and spaces; for
 * example the single word 0x00206948 gives "Hi".
 */
#include "probe/register_text.h"

namespace chipsheet {

std::string registersToString(std::span<const std::uint32_t> words) {
    std::string text;
    text.reserve(words.size() * 4);
    for (std::uint32_t word : words) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            text.push_back(static_cast<char>((word >> shift) & 0xFFU));
        }
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace chipsheet
