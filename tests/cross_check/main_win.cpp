// cross_check REPORT: every row of a report that chipsheet.exe wrote, against what Windows and
// the processor say through sources of the check's own. One line per comparison, one per row
// that no source that answered vouches for, then a summary; exit status 0 when every row is
// checked (the Flags row under x64 emulation partly, see rowStanding), 1 when a row differs, 3
// when none differs but a row is unchecked, 2 when REPORT is no report.
#include "comparisons.h"
#include "file_bytes_win.h"
#include "sources_win.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

using namespace crosscheck;

void writeLine(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string shownPath(const wchar_t* path) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

Observations observe() {
    Observations seen{
        .registry = readRegistry(),
        .cpuid = executeCPUID(),
        .affinity = readAffinity(),
        .topology = readTopology(),
        .wmi = askWMI(),
        .presentFeatures = presentFeatures(),
        .emulatedOn = {},
    };
    if (auto host = emulationHost()) {
        seen.emulatedOn = std::move(*host);
    } else {
        writeLine("note: " + host.error() + "; taken as an x86-64 machine");
    }
    return seen;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // The lines' bytes as they are: no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        writeLine("usage: cross_check REPORT");
        return 2;
    }
    const std::string shown = shownPath(argv[1]);
    const auto text = readFileBytes(argv[1]);
    if (!text) {
        writeLine("cross_check: " + shown + ": cannot read it: " + systemText(text.error()));
        return 2;
    }
    const auto report = parseReport(*text);
    if (!report) {
        writeLine("cross_check: " + shown + " is not a report: " + report.error());
        return 2;
    }
    const Observations seen = observe();
    const auto lines = compareReport(*report, seen);
    for (const auto& line : lines) {
        writeLine(formatLine(line));
    }
    const auto [unchecked, partlyChecked] = rowStanding(*report, seen, lines);
    for (const auto& row : unchecked) {
        writeLine(formatUnchecked(row));
    }
    writeLine(summaryLine(lines, unchecked, partlyChecked));
    std::fflush(stdout);
    return exitStatus(lines, unchecked);
}
