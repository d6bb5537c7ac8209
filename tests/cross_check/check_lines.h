#pragma once
// The check's output: one line per comparison or skipped comparison, the summary, and the exit
// status they give.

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

// A value in double quotes, with quotes, backslashes and control bytes escaped so that the line
// stays one line; "no row" for a row that is not there.
std::string shownValue(const std::optional<std::string>& value);

std::string formatLine(const CheckLine& line);

// Counts by verdict and the rows that differ, each once.
std::string summaryLine(const std::vector<CheckLine>& lines);

// 1 when any row differs, else 0.
int exitStatus(const std::vector<CheckLine>& lines);

} // namespace crosscheck
