#pragma once

#include <string>
#include <string_view>

namespace chipsheet {

// Only ASCII letters: the system folds the case of the names it compares by its own table, of
// which ASCII is the part every locale agrees on, and the prefixes of numbers are ASCII.
template <typename Char> constexpr Char lowerASCII(Char c) {
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// The text with its ASCII letters lower-cased.
template <typename Char> std::basic_string<Char> lowerASCII(std::basic_string_view<Char> text) {
    std::basic_string<Char> lowered(text);
    for (Char& c : lowered) {
        c = lowerASCII(c);
    }
    return lowered;
}

} // namespace chipsheet
