#include "report/row_format.h"

namespace chipsheet {

namespace {

constexpr std::size_t labelWidth = 20;

// Characters, not bytes: every byte that does not continue a UTF-8 sequence starts one.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

} // namespace

std::string formatRow(std::string_view label, std::string_view value) {
    const std::size_t width = characterCount(label) + 1;
    const std::size_t padding = width < labelWidth ? labelWidth - width : 0;
    // One buffer of the row's exact size: a value can be large, and growing the row to fit it
    // would hold it about three times over.
    std::string row;
    row.reserve(label.size() + 1 + padding + 1 + value.size() + 1);
    row += label;
    row += ':';
    row.append(padding, ' ');
    row += ' ';
    row += value;
    row += '\n';
    return row;
}

void printRow(const OutputSink& out, std::string_view label, std::string_view value) {
    out(formatRow(label, value));
}

std::string_view fallback(std::string_view value, std::string_view defaultValue) {
    return value.empty() ? defaultValue : value;
}

std::string printableCount(std::int64_t n) {
    return n > 0 ? std::to_string(n) : "unknown";
}

std::string divideLabel(std::int64_t a, std::int64_t b) {
    if (a == 0 || b == 0) {
        return "unknown";
    }
    if (b == -1) {
        // The one quotient that does not fit: INT64_MIN / -1 is 2^63, and both the division
        // and the remainder would overflow.
        return a == INT64_MIN ? "9223372036854775808" : std::to_string(-a);
    }
    if (a % b != 0) {
        return "mixed";
    }
    return std::to_string(a / b);
}

} // namespace chipsheet
