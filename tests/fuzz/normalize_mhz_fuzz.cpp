// normalizeMHz over arbitrary text, checked against a reading of integer text that shares
// nothing with the parser's: the sign and the base prefix are split off whole, the digits are cut
// at the underscores into groups that must each be non-empty, and the joined digits are read by
// std::from_chars in the base, which also decides the signed 64-bit range. What reads as an
// integer: one optional sign; 0x, 0b or 0o in either case for bases 16, 2 and 8, counted only
// when something follows them, or else a bare leading 0 for octal, and decimal otherwise; single
// underscores between digits and right after a prefix. Such a text must come back as its decimal
// value; any other text must come back unchanged.
#include "description/processor_registry.h"
#include "fuzz_check.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

struct Prefix {
    std::string_view text;
    int base;
};

constexpr Prefix prefixes[] = {
    {"0x", 16}, {"0X", 16}, {"0b", 2}, {"0B", 2}, {"0o", 8}, {"0O", 8},
};

bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The digits with their separators taken out, when each underscore stands alone between two
// digits; none when one leads, trails or follows another.
std::optional<std::string> withoutSeparators(std::string_view digits) {
    std::string joined;
    while (true) {
        const std::size_t underscore = digits.find('_');
        const std::string_view group = digits.substr(0, underscore);
        if (group.empty()) {
            return std::nullopt;
        }
        joined += group;
        if (underscore == std::string_view::npos) {
            return joined;
        }
        digits.remove_prefix(underscore + 1);
    }
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    std::string_view sign;
    if (text.starts_with('+') || text.starts_with('-')) {
        sign = text.substr(0, 1);
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('0')) {
        base = 8; // the zero itself stays, a digit like any other
    }
    for (const Prefix& prefix : prefixes) {
        if (text.starts_with(prefix.text) && text.size() > prefix.text.size()) {
            base = prefix.base;
            text.remove_prefix(prefix.text.size());
            // A separator may stand right after the prefix, as if after a digit.
            if (text.starts_with('_')) {
                text.remove_prefix(1);
            }
            break;
        }
    }
    const auto digits = withoutSeparators(text);
    if (!digits) {
        return std::nullopt;
    }
    // from_chars would take a minus here as the sign: a second one, which no integer text has.
    for (const char c : *digits) {
        if (!isAsciiAlphanumeric(c)) {
            return std::nullopt;
        }
    }
    const std::string number = std::string(sign == "-" ? "-" : "") + *digits;
    std::int64_t value = 0;
    const char* const end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value, base);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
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
