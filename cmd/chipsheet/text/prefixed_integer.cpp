/*
 * Parses a signed integer in one pass: an optional sign, a base taken from a leading zero and a
 * marker, then digits checked against that base. Single underscores may sit between digits. Digits
 * build an unsigned magnitude that is fitted to int64 at the end.
 */
#include "text/prefixed_integer.h"

#include "text/ascii_case.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace chipsheet {

namespace {

std::optional<unsigned> digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> parsePrefixedInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }

    unsigned base = 10;
    // Whether an underscore may come next: right after a digit or a prefix.
    bool afterDigit = false;
    if (text[0] == '0') {
        // A marker needs a character after it: "0x" alone leaves no marker, falls to octal and
        // fails on the x, while "0x1f" gives base 16 and 31.
        const char marker = text.size() >= 3 ? lowerASCII(text[1]) : '\0';
        if (marker == 'x' || marker == 'b' || marker == 'o') {
            base = marker == 'x' ? 16U : marker == 'b' ? 2U : 8U;
            text.remove_prefix(2);
        } else {
            // The leading zero is a digit of its own: "0" alone is zero.
            base = 8;
            // "017" reads as octal 15, and "09" fails because 9 is not below 8.
            text.remove_prefix(1);
        }
        afterDigit = true;
    }

    std::uint64_t magnitude = 0;
    bool underscorePending = false;
    for (const char c : text) {
        if (c == '_') {
            // Rejects a leading underscore and a doubled one, as in "1__2".
            if (!afterDigit) {
                return std::nullopt;
            }
            afterDigit = false;
            underscorePending = true;
            continue;
        }
        const auto digit = digitValue(c);
        if (!digit || *digit >= base) {
            return std::nullopt;
        }
        // Checked before multiplying: magnitude * base + digit fits exactly when magnitude is at
        // most (max - digit) / base.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - *digit) / base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + *digit;
        afterDigit = true;
        underscorePending = false;
    }
    // A trailing underscore, as in "12_" or "0x_", is rejected.
    if (underscorePending) {
        return std::nullopt;
    }

    constexpr std::uint64_t limit = std::uint64_t{1} << 63; // magnitude of the lowest value
    if (negative) {
        if (magnitude > limit) {
            return std::nullopt;
        }
        // 2^63 is reachable only as "-9223372036854775808"; negating it as int64 would overflow,
        // so it maps straight to the minimum.
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude >= limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

} // namespace chipsheet
