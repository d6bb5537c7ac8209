#pragma once
// The check's own reading of a report: the rows as chipsheet.exe writes them, and what makes a
// text no report at all. Written apart from the program's row code, so that a fault in that
// code cannot hide itself by being read back the same wrong way.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crosscheck {

struct ReportRow {
    std::string label;
    std::string value;
};

struct Report {
    std::vector<ReportRow> rows;

    // The value of the first row with this label.
    std::optional<std::string> value(std::string_view label) const;
    std::size_t count(std::string_view label) const;
};

// The rows of a report, or why the text is not one: empty, the program's failure line, a line
// that is not a row, a last line without its line feed.
std::expected<Report, std::string> parseReport(std::string_view text);

} // namespace crosscheck
