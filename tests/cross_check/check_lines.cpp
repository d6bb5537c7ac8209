/*
 * Turns cross-check results into report lines and an exit status. Each CheckLine is printed by
 * formatLine. uncheckedRows finds the rows that no line vouches for, and its result feeds both
 * summaryLine and exitStatus. summaryLine counts verdicts per line and lists differing, partly
 * checked and unchecked rows by name. Every label passes through shownLabel, so control and
 * non-ASCII bytes show as escapes.
 */
#include "check_lines.h"

#include <algorithm>
#include <cstddef>

namespace crosscheck {

namespace {

std::string_view verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::same:
        return "same";
    case Verdict::differs:
        return "differs";
    case Verdict::knownDifference:
        return "known difference";
    case Verdict::informationSame:
        return "same (information only)";
    case Verdict::informationDiffers:
        return "not the same (information only)";
    case Verdict::skipped:
        return "skipped";
    }
    // Reached only for a value outside the named verdicts.
    return "?";
}

std::size_t countOf(const std::vector<CheckLine>& lines, Verdict verdict) {
    // Counts lines, not rows: two differing lines for one row count as 2.
    return static_cast<std::size_t>(std::ranges::count(lines, verdict, &CheckLine::verdict));
}

} // namespace

std::string shownValue(const std::optional<std::string>& value) {
    // An absent value means the source has no such row, which is shown unquoted so it cannot be
    // mistaken for a value.
    if (!value) {
        return "no row";
    }
    std::string shown = "\"";
    shown += shownLabel(*value);
    shown += '"';
    return shown;
}

std::string shownLabel(std::string_view label) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string shown;
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping quote and backslash keeps the quoted form unambiguous: a"b shows as a\"b.
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            shown += "\\x";
            shown += hex[byte >> 4U];
            shown += hex[byte & 0xFU];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string formatLine(const CheckLine& line) {
    std::string text = shownLabel(line.row) + ": ";
    // A skipped line has no reported or expected value to show, only its source.
    if (line.verdict == Verdict::skipped) {
        text += line.source + ": skipped";
    } else {
        text += line.reported + "; " + line.source + ": " + line.expected + "; ";
        text += verdictText(line.verdict);
    }
    if (!line.note.empty()) {
        text += " (" + line.note + ")";
    }
    return text;
}

std::vector<UncheckedRow> uncheckedRows(const std::vector<std::string>& reportRows,
                                        const std::vector<CheckLine>& lines) {
    // Rows keep report order, and rows named only by check lines are appended after them, each
    // once.
    std::vector<std::string> rows;
    for (const auto& row : reportRows) {
        if (std::ranges::find(rows, row) == rows.end()) {
            rows.push_back(row);
        }
    }
    for (const auto& line : lines) {
        if (std::ranges::find(rows, line.row) == rows.end()) {
            rows.push_back(line.row);
        }
    }
    std::vector<UncheckedRow> unchecked;
    for (const auto& row : rows) {
        std::string why;
        bool vouched = false;
        for (const auto& line : lines) {
            if (line.row != row) {
                continue;
            }
            // Only a differing line or a whole-row "same" vouches for a row. Known differences,
            // information verdicts, skips and a "same" over one name leave it unchecked, and the
            // reasons gathered so far are then discarded.
            if (line.verdict == Verdict::differs ||
                (line.verdict == Verdict::same && line.coverage == Coverage::wholeRow)) {
                vouched = true;
                break;
            }
            why += why.empty() ? "" : "; ";
            why += line.source + ": " + std::string(verdictText(line.verdict));
            if (!line.note.empty()) {
                why += " (" + line.note + ")";
            }
            if (line.coverage == Coverage::oneName) {
                why += " (one name of the row)";
            }
        }
        if (!vouched) {
            // An empty reason means no check line names this row at all.
            unchecked.push_back({row, why.empty() ? "no source compares it" : why});
        }
    }
    return unchecked;
}

std::string formatUnchecked(const UncheckedRow& unchecked) {
    return shownLabel(unchecked.row) +
           ": unchecked, no source that answered agrees: " + unchecked.why;
}

std::string summaryLine(const std::vector<CheckLine>& lines,
                        const std::vector<UncheckedRow>& unchecked,
                        const std::vector<PartlyCheckedRow>& partlyChecked) {
    // Each differing row is listed once, in first-seen order, though the counts below are per
    // line.
    std::vector<std::string> differing;
    for (const CheckLine& line : lines) {
        if (line.verdict == Verdict::differs &&
            std::ranges::find(differing, line.row) == differing.end()) {
            differing.push_back(line.row);
        }
    }
    std::string text =
        std::to_string(countOf(lines, Verdict::same)) + " same, " +
        std::to_string(countOf(lines, Verdict::differs)) + " differ, " +
        std::to_string(countOf(lines, Verdict::knownDifference)) + " known differences, " +
        std::to_string(countOf(lines, Verdict::informationSame) +
                       countOf(lines, Verdict::informationDiffers)) +
        " for information, " + std::to_string(countOf(lines, Verdict::skipped)) + " skipped; ";
    if (differing.empty()) {
        text += "no row differs";
    } else {
        text += "rows that differ:";
        for (std::size_t i = 0; i < differing.size(); ++i) {
            text += (i == 0 ? " " : ", ") + shownLabel(differing[i]);
        }
    }
    for (const auto& partly : partlyChecked) {
        text += "; " + shownLabel(partly.row) + ": partly checked " + partly.what;
    }
    if (unchecked.empty()) {
        // Partly checked rows are already named above, so the tail says "every other row".
        return text + (partlyChecked.empty() ? "; every row checked" : "; every other row checked");
    }
    text += "; rows unchecked:";
    for (std::size_t i = 0; i < unchecked.size(); ++i) {
        text += (i == 0 ? " " : ", ") + shownLabel(unchecked[i].row);
    }
    return text;
}

int exitStatus(const std::vector<CheckLine>& lines, const std::vector<UncheckedRow>& unchecked) {
    // A difference outranks unchecked rows: 1 even when some rows are unchecked. 3 means nothing
    // differs but a row is unchecked, and known differences alone give 0.
    if (countOf(lines, Verdict::differs) > 0) {
        return 1;
    }
    return unchecked.empty() ? 0 : 3;
}

} // namespace crosscheck
