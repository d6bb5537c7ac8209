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

// How much of its row a comparison speaks for: the whole value, or one name of a list such as
// the flags. Only a comparison of the whole row checks it; one of a name can make it differ.
enum class Coverage { wholeRow, oneName };

struct CheckLine {
    std::string row;
    std::string reported; // the report's side as shown (shownValue), empty when skipped
    std::string source;
    std::string expected; // the source's side as shown, empty when skipped
    Verdict verdict = Verdict::same;
    std::string note; // why it was skipped, or what differs
    Coverage coverage = Coverage::wholeRow;
};

// A row no comparison vouches for: none of the whole row with a source that answered agrees, and
// none differs.
struct UncheckedRow {
    std::string row;
    std::string why;
};

// A row that no source can compare whole, of which some parts agree with a source: what was
// compared, for example "under x64 emulation, 9 of 41 names against IsProcessorFeaturePresent".
// It is not counted as unchecked.
struct PartlyCheckedRow {
    std::string row;
    std::string what;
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
// no comparison checked. A row is checked when a source that answered agrees with the whole row
// and none differs; a known difference, a figure for information only or the agreement of one
// name never checks a row by itself.
std::vector<UncheckedRow> uncheckedRows(const std::vector<std::string>& reportRows,
                                        const std::vector<CheckLine>& lines);

std::string formatUnchecked(const UncheckedRow& unchecked);

// Counts by verdict, the rows that differ, the rows partly checked with what was compared of
// them, and the rows left unchecked, each once.
std::string summaryLine(const std::vector<CheckLine>& lines,
                        const std::vector<UncheckedRow>& unchecked,
                        const std::vector<PartlyCheckedRow>& partlyChecked = {});

// 1 when any row differs; else 3 when a row is unchecked; else 0: a row partly checked does not
// fail the run by itself.
int exitStatus(const std::vector<CheckLine>& lines, const std::vector<UncheckedRow>& unchecked);

} // namespace crosscheck
