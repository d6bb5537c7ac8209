#pragma once

#include "common/output_sink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace chipsheet {

// "%-20s %s\n" of the label with ":" appended and the value; the field counts characters.
std::string formatRow(std::string_view label, std::string_view value);

// Formats one row and hands it to the sink in a single write.
void printRow(const OutputSink& out, std::string_view label, std::string_view value);

// The value when it is not empty, else the default; a view of one of the two, so that a large
// value is not copied on its way into its row.
std::string_view fallback(std::string_view value, std::string_view defaultValue);

// Decimal text of n when it is positive, else "unknown".
std::string printableCount(std::int64_t n);

// "unknown" when either is zero, "mixed" when a is not a whole multiple of b, else a / b, which
// for INT64_MIN / -1 is 9223372036854775808.
std::string divideLabel(std::int64_t a, std::int64_t b);

} // namespace chipsheet
