// normalizeMHz over arbitrary text, checked against a plain second reading of integer text:
// optional sign, base from the prefix (0x, 0b, 0o, or a bare leading 0 for octal; a prefix
// counts only when something follows it), single underscores between digits or after the
// prefix, signed 64-bit range. A text that reads as such an integer must come back as its
// decimal value; any other text must come back unchanged.
#include "description/processor_registry.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

unsigned digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'z') {
        return static_cast<unsigned>(lower - 'a') + 10;
    }
    return 99;
}

std::optional<std::int64_t> readInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    unsigned base = 10;
    bool underscoreMayFollow = false;
    if (s.front() == '0') {
        const char letter = s.size() >= 3 ? static_cast<char>(s[1] | 0x20) : '\0';
        if (letter == 'x' || letter == 'b' || letter == 'o') {
            base = letter == 'x' ? 16 : letter == 'b' ? 2 : 8;
            s.remove_prefix(2);
            underscoreMayFollow = true;
        } else {
            // The leading zero stays: read as an octal digit it adds nothing.
            base = 8;
        }
    }
    std::uint64_t magnitude = 0;
    bool endsInUnderscore = false;
    for (const char c : s) {
        if (c == '_') {
            if (!underscoreMayFollow) {
                return std::nullopt;
            }
            underscoreMayFollow = false;
            endsInUnderscore = true;
            continue;
        }
        const unsigned digit = digitValue(c);
        if (digit >= base) {
            return std::nullopt;
        }
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        underscoreMayFollow = true;
        endsInUnderscore = false;
    }
    if (endsInUnderscore) {
        return std::nullopt;
    }
    constexpr std::uint64_t limit = std::uint64_t{1} << 63;
    if (negative) {
        if (magnitude > limit) {
            return std::nullopt;
        }
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude >= limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using chipsheet::fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string normalized = chipsheet::normalizeMHz(text);

    const auto value = readInteger(text);
    const std::string expected = text.empty() ? std::string()
                                 : value      ? std::to_string(*value)
                                              : text;
    require(normalized == expected,
            "an integer text becomes its decimal value, any other text stays unchanged");
    return 0;
}
