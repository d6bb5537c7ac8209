#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace chipsheet {

// Reads a signed 64-bit integer written with an optional sign and a base prefix: 0x or 0X
// hexadecimal, 0b or 0B binary, 0o, 0O or a bare leading 0 octal, decimal otherwise. A prefix
// counts only when a character follows it. Single underscores may stand between digits and
// after a prefix. None when the text is anything else or the value does not fit.
std::optional<std::int64_t> parsePrefixedInteger(std::string_view text);

} // namespace chipsheet
