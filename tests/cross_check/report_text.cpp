#include "report_text.h"

#include "check_lines.h"

#include <algorithm>

namespace crosscheck {

namespace {

constexpr std::size_t labelField = 20;
constexpr std::string_view failurePrefix = "failed to collect CPU info: ";

// A label's width counts characters, and every byte that does not continue a UTF-8 sequence
// starts one.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// The start of a line, escaped as the check's lines show values, so that no byte of it acts on
// the terminal.
std::string shown(std::string_view line) {
    constexpr std::size_t most = 60;
    return '\'' + shownLabel(line.substr(0, most)) + (line.size() > most ? "'..." : "'");
}

// The label, its colon, the fill up to the field's width, one space, the value.
std::optional<ReportRow> parseRow(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view label = line.substr(0, colon);
    if (label.front() == ' ' || label.back() == ' ') {
        return std::nullopt;
    }
    const std::size_t width = characters(label) + 1;
    const std::size_t fill = width < labelField ? labelField - width : 0;
    const std::size_t valueStart = colon + 1 + fill + 1;
    if (line.size() < valueStart ||
        line.substr(colon + 1, fill + 1).find_first_not_of(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    return ReportRow{std::string(label), std::string(line.substr(valueStart))};
}

} // namespace

std::optional<std::string> Report::value(std::string_view label) const {
    const auto row = std::ranges::find(rows, label, &ReportRow::label);
    if (row == rows.end()) {
        return std::nullopt;
    }
    return row->value;
}

std::size_t Report::count(std::string_view label) const {
    return static_cast<std::size_t>(std::ranges::count(rows, label, &ReportRow::label));
}

std::expected<Report, std::string> parseReport(std::string_view text) {
    if (text.empty()) {
        return std::unexpected("it is empty");
    }
    if (text.starts_with(failurePrefix)) {
        return std::unexpected("it is chipsheet's failure line " + shown(text));
    }
    if (!text.ends_with('\n')) {
        return std::unexpected("its last line has no line feed, so it was cut short");
    }
    Report report;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        ++number;
        auto row = parseRow(line);
        if (!row) {
            return std::unexpected("line " + std::to_string(number) +
                                   " is not a row: " + shown(line));
        }
        report.rows.push_back(std::move(*row));
        start = end + 1;
    }
    return report;
}

} // namespace crosscheck
