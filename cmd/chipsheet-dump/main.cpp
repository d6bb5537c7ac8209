#include "console_window/close_prompt.h"
#include "console_window/explorer_start_win.h"
#include "dump_command/desktop_fallback.h"
#include "dump_command/desktop_folder_win.h"
#include "dump_command/double_click.h"
#include "dump_command/dump_arguments.h"
#include "dump_command/machine_sources_win.h"
#include "dump_command/whole_file_win.h"
#include "machine_dump/machine_dump.h"
#include "machine_dump/machine_recording.h"
#include "platform/console_output_win.h"
#include "windows/wide_text_win.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace chipsheet {

namespace {

// Line by line, since a console sink keeps only the line feed that ends a piece.
void writeLines(const OutputSink& sink, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        sink(text.substr(0, length));
        text.remove_prefix(length);
    }
}

std::wstring computerName() {
    std::array<wchar_t, MAX_COMPUTERNAME_LENGTH + 1> name{};
    DWORD length = static_cast<DWORD>(name.size());
    if (GetComputerNameW(name.data(), &length) == 0) {
        return {};
    }
    return std::wstring(name.data(), length);
}

LocalDateTime localNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Records this machine, unless it is recorded already, and saves the dump to the file that
// path names; the full path saved, or why nothing was, naming the path as the user gave it,
// with the system's code.
Result<std::wstring> saveDump(const std::wstring& path, std::optional<std::string>& recorded) {
    const auto refused = [&path](const Error& reason) {
        Error error("cannot write " + toNarrow(path) + ": " + reason.message);
        error.systemCode = reason.systemCode;
        return std::unexpected(std::move(error));
    };
    auto target = diskFileTarget(path);
    if (!target) {
        return refused(target.error());
    }
    if (!recorded) {
        recorded = writeDump(recordMachine(liveMachineSources(), CHIPSHEET_VERSION));
    }
    if (auto written = writeWholeFile(*target, *recorded); !written) {
        return refused(written.error());
    }
    return target;
}

void sayWhyNotSaved(const Error& error) {
    writeLines(standardErrorSink(), "chipsheet-dump: " + error.message + "\n");
}

int saveNamedFile(const std::wstring& path) {
    std::optional<std::string> recorded;
    auto saved = saveDump(path, recorded);
    if (!saved) {
        sayWhyNotSaved(saved.error());
        return 1;
    }
    return 0;
}

// Started from Explorer: the window closes when the program ends, so everything the user needs
// is said before it waits for Enter, failure included. A folder this user may not write to
// (the program's own under Program Files) sends the dump to the Desktop.
int saveUnderDefaultName() {
    const std::wstring name = defaultDumpFileName(computerName(), localNow());
    // The full path, so that the user is told where to look whatever happens.
    const auto fullPath = diskFileTarget(name);
    // One recording serves both folders.
    std::optional<std::string> recorded;
    const auto save = [&recorded](const std::wstring& path) { return saveDump(path, recorded); };
    const auto saved = saveDoubleClickedDump(fullPath ? *fullPath : name,
                                             {.save = save, .desktopFolder = desktopFolder});
    if (saved) {
        writeLines(standardOutputSink(), *saved);
    } else {
        for (const Error& reason : saved.error()) {
            sayWhyNotSaved(reason);
        }
    }
    promptAndWaitForEnter(standardOutputSink(), stdin);
    return saved ? 0 : 1;
}

int usageError(const DumpRequest& request) {
    std::string problem;
    switch (request.problem) {
    case UsageProblem::unknownOption:
        problem = "chipsheet-dump: unknown option " + toNarrow(request.argument) + "\n";
        break;
    case UsageProblem::tooManyArguments:
        problem = "chipsheet-dump: one FILE only\n";
        break;
    case UsageProblem::missingFile:
    case UsageProblem::none:
        break;
    }
    writeLines(standardErrorSink(), problem + std::string(dumpUsageLine));
    return 2;
}

} // namespace

} // namespace chipsheet

// Writes the dump of this machine to FILE, in binary, so that no shell re-encodes it. The
// arguments arrive in UTF-16, so any file name the system allows can be given.
int wmain(int argc, wchar_t** argv) {
    using namespace chipsheet;
    const std::span<const wchar_t* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    const DumpRequest request =
        classifyDumpArguments(arguments, arguments.empty() && explorerStart().fromExplorer);
    switch (request.action) {
    case DumpAction::showUsage:
        writeLines(standardOutputSink(),
                   std::string(dumpUsageLine) + std::string(dumpUsageDetails));
        return 0;
    case DumpAction::showVersion:
        writeLines(standardOutputSink(), "chipsheet-dump " CHIPSHEET_VERSION "\n");
        return 0;
    case DumpAction::usageError:
        return usageError(request);
    case DumpAction::writeNamedFile:
        return saveNamedFile(std::wstring(request.argument));
    case DumpAction::writeUnderDefaultName:
        return saveUnderDefaultName();
    }
    return 2;
}
