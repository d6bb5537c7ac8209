#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chipsheet {

// "0x" and the lower-case hexadecimal digits of the value, without leading zeros.
std::string prefixedHex(std::uint64_t value);

// The byte as two lower-case hexadecimal digits, appended to the text.
void appendHexByte(std::string& out, unsigned char byte);

// The byte that two hexadecimal digits of either case stand for; none unless the text is
// exactly two such digits.
std::optional<unsigned char> hexByte(std::string_view digits);

} // namespace chipsheet
