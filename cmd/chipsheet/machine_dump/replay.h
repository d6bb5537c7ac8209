#pragma once

#include "common/error.h"
#include "machine_dump/machine_dump.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace chipsheet {

// What the program prints for a machine and the exit status it ends with.
struct ReplayResult {
    std::string output;
    int exitStatus = 0;
    // Where each piece that the report wrote ends in the output: a console is handed the
    // report piece by piece, as chipsheet.exe hands it over.
    std::vector<std::size_t> pieceEnds;
};

// The lines of a report, without their line feeds, as a dump's "report" lines hold them. A view
// of the output rather than a list: a stranger's failure text may hold a line feed in every
// byte, and a list would take 16 bytes for each.
inline auto reportLines(std::string_view output) {
    // Split gives an empty piece after the last line feed, which ends a line, not starts one.
    const bool lastLineOpen = !output.empty() && !output.ends_with('\n');
    const auto count = std::ranges::count(output, '\n') + (lastLineOpen ? 1 : 0);
    return std::views::split(output, '\n') | std::views::take(count) |
           std::views::transform(
               [](const auto line) { return std::string_view(line.begin(), line.end()); });
}

// Runs the program's own collection and report with the dump's answers in place of the live
// calls. Fails with "dump: ..." when the program asks for a topology call the dump lacks, or
// when there is not memory enough for what the dump holds.
Result<ReplayResult> replayDump(const MachineDump& dump);

// The same, taking what the tools printed out of the dump instead of copying it, so that a
// long value is not held twice; the rest of the dump, its expected report among it, stays.
Result<ReplayResult> replayDump(MachineDump&& dump);

// The first way in which the result differs from the report and exit status the dump
// expects, as one line of text; none when they agree. Report lines are shown escaped.
std::optional<std::string> firstDifference(const MachineDump& dump, const ReplayResult& got);

} // namespace chipsheet
