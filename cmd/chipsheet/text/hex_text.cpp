/*
 * Hexadecimal helpers: "0x"-prefixed text of a 64-bit value, two lower-case digits per byte, and
 * strict two-digit parsing.
 */
#include "text/hex_text.h"

#include <array>
#include <charconv>

namespace chipsheet {

std::string prefixedHex(std::uint64_t value) {
    // Sixteen digits hold any 64-bit value, so to_chars always has room: 255 gives "0xff" and 0
    // gives "0x0".
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    return "0x" + std::string(digits.data(), end);
}

void appendHexByte(std::string& out, unsigned char byte) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    out += hexDigits[byte >> 4U];
    out += hexDigits[byte & 0xFU];
}

std::optional<unsigned char> hexByte(std::string_view digits) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.size() != 2 || ec != std::errc() || end != digits.data() + 2) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(value);
}

} // namespace chipsheet
