// cross_check REPORT: every row of a report that chipsheet.exe wrote, against what Windows and
// the processor say through sources of the check's own. One line per comparison, then a
// summary; exit status 0 when no row differs, 1 when one does, 2 when REPORT is no report.
#include "comparisons.h"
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

Answer<std::string> readFile(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::unexpected("cannot open it: " + systemText(GetLastError()));
    }
    std::string text;
    char chunk[65536];
    DWORD got = 0;
    BOOL read = FALSE;
    while ((read = ReadFile(file, chunk, sizeof(chunk), &got, nullptr)) && got > 0) {
        text.append(chunk, got);
    }
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (error != ERROR_SUCCESS) {
        return std::unexpected("cannot read it: " + systemText(error));
    }
    return text;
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
    const auto text = readFile(argv[1]);
    if (!text) {
        writeLine("cross_check: " + shown + ": " + text.error());
        return 2;
    }
    const auto report = parseReport(*text);
    if (!report) {
        writeLine("cross_check: " + shown + " is not a report: " + report.error());
        return 2;
    }
    const auto lines = compareReport(*report, observe());
    for (const auto& line : lines) {
        writeLine(formatLine(line));
    }
    writeLine(summaryLine(lines));
    std::fflush(stdout);
    return exitStatus(lines);
}
