/*
 * Restates the report's value rules for the check's own facts: collapsing Unicode white space,
 * count and quotient texts, cache labels, binary sizes rounded to tenths, and the numbers inside
 * the registry's Identifier. The functions share no state, and each is used on its own.
 */
#include "row_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace crosscheck {

namespace {

// Unicode's White_Space code points.
constexpr std::array<char16_t, 25> whiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool isWhiteSpace(char16_t c) {
    return std::ranges::find(whiteSpace, c) != whiteSpace.end();
}

bool isASCIIWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::u16string collapseWhiteSpace(std::u16string_view text) {
    std::u16string collapsed;
    bool gap = false;
    for (const char16_t c : text) {
        // gap is set only after some text has been kept, so leading white space never yields a
        // space and a trailing gap is never written: " a  b " gives "a b".
        if (isWhiteSpace(c)) {
            gap = !collapsed.empty();
            continue;
        }
        if (gap) {
            collapsed += u' ';
            gap = false;
        }
        collapsed += c;
    }
    return collapsed;
}

std::string countText(std::uint64_t count) {
    return count == 0 ? "unknown" : std::to_string(count);
}

std::string quotientText(std::uint64_t dividend, std::uint64_t divisor) {
    if (dividend == 0 || divisor == 0) {
        return "unknown";
    }
    // For example, 8 over 4 gives "2" and 6 over 4 gives "mixed".
    return dividend % divisor == 0 ? std::to_string(dividend / divisor) : "mixed";
}

std::string cacheKind(std::uint32_t type) {
    switch (type) {
    case 1: // CacheInstruction
        return "i";
    case 2: // CacheData
        return "d";
    default: // CacheUnified, CacheTrace
        return "";
    }
}

std::string cacheLabel(std::uint64_t level, std::string_view kind) {
    std::string label = "L";
    label += std::to_string(level);
    label += kind;
    label += " cache";
    return label;
}

std::string binarySize(std::uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    constexpr std::string_view units = "KMGTPE";
    std::size_t unit = 0;
    std::uint64_t divisor = 1024;
    // The unit moves up one step while at least 1024 of the next unit fit: 1048576 bytes stops at
    // divisor 2^20 and unit M.
    while (bytes / divisor >= 1024) {
        divisor *= 1024;
        ++unit;
    }
    // Whole and remainder apart, so that no product can overflow: the remainder is below
    // 2^60, ten of it below 2^64.
    std::uint64_t tenths = bytes / divisor * 10;
    const std::uint64_t scaled = bytes % divisor * 10;
    tenths += scaled / divisor;
    const std::uint64_t left = scaled % divisor;
    // Ties go to even on the exact remainder. For 1100 bytes, tenths is 10, scaled is 760 and left
    // is 760 against 264, so it rounds up to "1.1 KiB".
    if (left > divisor - left || (left == divisor - left && tenths % 2 == 1)) {
        ++tenths;
    }
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit] +
           "iB";
}

std::optional<std::string> identifierNumber(std::string_view identifier, std::string_view word) {
    for (std::size_t at = identifier.find(word); at != std::string_view::npos;
         at = identifier.find(word, at + 1)) {
        // A match counts only when white space comes before its digits, so "Model158" is passed
        // over and the search resumes one byte further on.
        std::size_t pos = at + word.size();
        const std::size_t gapStart = pos;
        while (pos < identifier.size() && isASCIIWhiteSpace(identifier[pos])) {
            ++pos;
        }
        const std::size_t digitsStart = pos;
        while (pos < identifier.size() && isDigit(identifier[pos])) {
            ++pos;
        }
        if (digitsStart > gapStart && pos > digitsStart) {
            return std::string(identifier.substr(digitsStart, pos - digitsStart));
        }
    }
    return std::nullopt;
}

} // namespace crosscheck
