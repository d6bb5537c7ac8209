#pragma once
// The report's rules for turning facts into values, restated by the check for the facts its
// own sources give: white space, counts and quotients, cache labels and sizes, and the numbers
// of the registry's Identifier.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crosscheck {

// Runs of white space (Unicode's, all of it in the Basic Multilingual Plane) become one space;
// leading and trailing white space goes.
std::u16string collapseWhiteSpace(std::u16string_view text);

// A count the sources gave, or "unknown" when they gave none.
std::string countText(std::uint64_t count);

// "unknown" when either count is 0, "mixed" when the first is no whole multiple of the second.
std::string quotientText(std::uint64_t dividend, std::uint64_t divisor);

// The kind letter a PROCESSOR_CACHE_TYPE shows in its label: "d", "i", or none. Rows sort by
// level, then by this text as bytes.
std::string cacheKind(std::uint32_t type);

// "L2 cache", "L1d cache", "L1i cache" for a level and a kind.
std::string cacheLabel(std::uint64_t level, std::string_view kind);

// Bytes in binary units with one decimal, rounded to the nearest tenth with ties to even on the
// exact value; the unit is the largest whose whole count is at least 1.
std::string binarySize(std::uint64_t bytes);

// The digits after the first "WORD<white space>" that is followed by a digit, for example 158
// of "Intel64 Family 6 Model 158 Stepping 10" for "Model".
std::optional<std::string> identifierNumber(std::string_view identifier, std::string_view word);

} // namespace crosscheck
