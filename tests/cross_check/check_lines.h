#pragma once
// The check's output: one line per comparison or skipped comparison, one per row left unchecked,
// the summary, and the exit status they give.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crosscheck {

enum class Verdict {
    same,
    differs,
    knownDifference, // differs where the sources are known to describe another processor
    informationSame, // a source that may describe the virtual firmware: never a failure
    informationDiffers,
    skipped,
};

struct CheckLine {
    std::string row;
    std::string reported; // the report's side as shown (shownValue), empty when skipped
    std::string source;
    std::string expected; // the source's side as shown, empty when skipped
    Verdict verdict = Verdict::same;
    std::string note; // why it was skipped, or what differs
};

// A row no comparison vouches for: none with a source that answered agrees, and none differs.
struct UncheckedRow {
    std::string row;
    std::string why;
};

// A value in double quotes, with quotes, backslashes, control bytes and every byte from 0x80 up
// escaped, so that the line stays one line of plain ASCII that no terminal acts on (a byte order
// mark, C1 controls such as U+009B, bytes that are no UTF-8); "no row" for a row that is not
// there.
std::string shownValue(const std::optional<std::string>& value);

// A report's label as the check's lines and summary show it: escaped as a value is, unquoted.
std::string shownLabel(std::string_view label);

std::string formatLine(const CheckLine& line);

// The report's rows, then every other row a comparison was made or skipped for, each once, that
// no comparison checked. A row is checked when a source that answered agrees and none differs;
// a known difference or a figure for information only never checks a row by itself.
std::vector<UncheckedRow> uncheckedRows(const std::vector<std::string>& reportRows,
                                        const std::vector<CheckLine>& lines);

std::string formatUnchecked(const UncheckedRow& unchecked);

// Counts by verdict, the rows that differ and the rows left unchecked, each once.
std::string summaryLine(const std::vector<CheckLine>& lines,
                        const std::vector<UncheckedRow>& unchecked);

// 1 when any row differs; else 3 when a row is unchecked; else 0.
int exitStatus(const std::vector<CheckLine>& lines, const std::vector<UncheckedRow>& unchecked);

} // namespace crosscheck
