#include "report/cache_rows.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

namespace chipsheet {

std::vector<std::string> orderedCacheLabels(const CacheMap& caches) {
    std::vector<cacheKey> keys;
    keys.reserve(caches.size());
    for (const auto& entry : caches) {
        keys.push_back(entry.first);
    }
    // std::string compares as unsigned bytes, so the empty kind sorts before "d" and "i".
    std::ranges::sort(keys, [](const cacheKey& a, const cacheKey& b) {
        return std::tie(a.level, a.kind) < std::tie(b.level, b.kind);
    });
    std::vector<std::string> labels;
    labels.reserve(keys.size());
    for (const auto& key : keys) {
        labels.push_back(formatCacheLabel(key.level, key.kind));
    }
    return labels;
}

std::string formatCacheLabel(std::int64_t level, const std::string& kind) {
    std::string label = "L";
    label += std::to_string(level);
    if (kind == "d" || kind == "i") {
        label += kind;
    }
    return label + " cache";
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The key named by "L<digits>[d|i] cache" starting exactly at `at`, if the label has one there.
std::optional<ParsedCacheLabel> cacheLabelAt(std::string_view label, std::size_t at) {
    constexpr std::string_view suffix = " cache";
    if (label[at] != 'L') {
        return std::nullopt;
    }
    std::size_t pos = at + 1;
    const std::size_t digitsStart = pos;
    while (pos < label.size() && isDigit(label[pos])) {
        ++pos;
    }
    if (pos == digitsStart) {
        return std::nullopt;
    }
    ParsedCacheLabel parsed;
    const auto [ptr, ec] =
        std::from_chars(label.data() + digitsStart, label.data() + pos, parsed.level);
    if (ec != std::errc()) {
        return std::nullopt; // beyond any level a key can hold
    }
    if (pos < label.size() && (label[pos] == 'd' || label[pos] == 'i')) {
        parsed.kind = std::string(1, label[pos]);
        ++pos;
    }
    if (label.substr(pos, suffix.size()) != suffix) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

ParsedCacheLabel parseCacheLabel(const std::string& label) {
    // The leftmost place where the form starts wins. The level takes every digit there, so
    // levels of two or more digits name their own key.
    for (std::size_t at = 0; at < label.size(); ++at) {
        if (auto parsed = cacheLabelAt(label, at)) {
            return *parsed;
        }
    }
    return {};
}

std::string formatBytes(std::uint64_t n) {
    if (n < 1024) {
        return std::to_string(n) + " B";
    }
    constexpr std::string_view units = "KMGTPE";
    std::uint64_t quotient = n >> 10U;
    std::uint64_t divisor = 1024;
    std::size_t unit = 0;
    while (quotient >= 1024) {
        quotient >>= 10U;
        divisor <<= 10U;
        ++unit;
    }
    const double value = static_cast<double>(n) / static_cast<double>(divisor);
    // std::to_chars rounds on the exact binary value with ties to even; the printf family of
    // some C runtimes does not.
    char digits[32];
    const auto [end, ec] =
        std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed, 1);
    return std::string(std::begin(digits), end) + " " + units[unit] + "iB";
}

} // namespace chipsheet
