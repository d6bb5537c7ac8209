#pragma once

#include <string_view>

namespace chipsheet {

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
