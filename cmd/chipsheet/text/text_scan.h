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

// The capture group of the leftmost, greedy match of a pattern of the small kind the registry
// reader needs, compiled at each call: literal ASCII characters (a backslash before punctuation
// makes it literal), \s (tab, line feed, form feed, carriage return, space; no vertical tab),
// \d (0 to 9 only), "+" after any of these, and exactly one capture group around at least one
// of them, not repeated. Empty text when the pattern is anything else or does not match; a
// group that matched empty text could not be told apart from that anyway.
//
// Library engines were no fit: libstdc++'s std::regex counts vertical tab as \s and recurses
// once per character, so a long run of spaces overflows the stack. This one takes time
// proportional to the text length times the pattern length and recurses nowhere.
std::string_view findGroup(std::string_view text, std::string_view pattern);

} // namespace chipsheet
