// The cache rows' text functions over arbitrary input.
//
// What must hold:
// - every key the walk can make (level 0 to 255, kind "d", "i" or empty) survives the round
//   trip formatCacheLabel -> parseCacheLabel, and orderedCacheLabels gives one label per key
//   of the map, in level and then kind order, each naming its own key;
// - parseCacheLabel of any text finds the leftmost "L<digits>[d|i] cache" whose level fits a
//   signed 64-bit integer, or gives level 0 and the empty kind;
// - formatBytes gives "<n> B" below 1024 and otherwise the quotient by the largest power of
//   1024 not above n, with one decimal as printf's "%.1f" writes it (exact binary value, ties
//   to even), then " ", the unit letter and "iB".
#include "description/cpu_info.h"
#include "fuzz_check.h"
#include "report/cache_rows.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using chipsheet::cacheKey;
using chipsheet::ParsedCacheLabel;
using chipsheet::fuzz::require;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

ParsedCacheLabel leftmostLabel(std::string_view text) {
    constexpr std::string_view suffix = " cache";
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != 'L') {
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        if (end == at + 1) {
            continue;
        }
        ParsedCacheLabel found;
        if (std::from_chars(text.data() + at + 1, text.data() + end, found.level).ec !=
            std::errc()) {
            continue;
        }
        if (end < text.size() && (text[end] == 'd' || text[end] == 'i')) {
            found.kind = text.substr(end, 1);
            ++end;
        }
        if (text.substr(end, suffix.size()) == suffix) {
            return found;
        }
    }
    return {};
}

std::string kindOf(std::uint8_t selector) {
    switch (selector % 3) {
    case 0:
        return "";
    case 1:
        return "d";
    default:
        return "i";
    }
}

void checkFormatBytes(std::uint64_t n) {
    const std::string text = chipsheet::formatBytes(n);
    if (n < 1024) {
        require(text == std::to_string(n) + " B", "counts below 1024 print in bytes");
        return;
    }
    // The unit is the number of whole 10-bit steps above the first.
    const int unit = static_cast<int>(std::bit_width(n) - 1) / 10 - 1;
    const double divisor = static_cast<double>(std::uint64_t{1} << (10 * (unit + 1)));
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%.1f %ciB", static_cast<double>(n) / divisor,
                  "KMGTPE"[unit]);
    require(text == expected, "one decimal of the quotient, exact value rounded to even");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return 0;
    }
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        n |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    }
    checkFormatBytes(n);
    // Counts just below the unit boundaries, where rounding reaches 1024.0.
    checkFormatBytes(n >> (data[0] % 64));

    const std::string_view rest(reinterpret_cast<const char*>(data + 8), size - 8);

    // Arbitrary text as a label.
    const auto parsed = chipsheet::parseCacheLabel(std::string(rest));
    const auto expected = leftmostLabel(rest);
    require(parsed.level == expected.level && parsed.kind == expected.kind,
            "the leftmost L<digits>[d|i] cache names the key");

    // The same bytes as keys: pairs of level and kind selector.
    chipsheet::CacheMap caches;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
        const auto level = static_cast<std::uint8_t>(rest[i]);
        const auto kind = kindOf(static_cast<std::uint8_t>(rest[i + 1]));
        const auto back = chipsheet::parseCacheLabel(chipsheet::formatCacheLabel(level, kind));
        require(back.level == level && back.kind == kind, "a key's label names the key");
        caches[cacheKey{level, kind}] += i;
    }
    const auto labels = chipsheet::orderedCacheLabels(caches);
    require(labels.size() == caches.size(), "one label per key");
    cacheKey previous{-1, ""};
    for (const auto& label : labels) {
        const auto key = chipsheet::parseCacheLabel(label);
        require(caches.contains(cacheKey{key.level, key.kind}), "each label names a key");
        require(std::tie(previous.level, previous.kind) < std::tie(key.level, key.kind),
                "labels in level order, then kind order, each key once");
        previous = cacheKey{key.level, key.kind};
    }
    return 0;
}
