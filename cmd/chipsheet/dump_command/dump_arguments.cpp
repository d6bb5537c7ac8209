/*
 * Turns the arguments after chipsheet-dump's name into one action: write a named file, write under
 * the default name when double-clicked, show usage or version, or report a usage error with its
 * cause. The usage text itself is kept here too.
 */
#include "dump_command/dump_arguments.h"

#include <algorithm>
#include <array>

namespace chipsheet {

namespace {

// The three spellings of a request for help; any of them as the sole argument shows the usage.
constexpr std::array<std::wstring_view, 3> helpOptions = {L"-h", L"--help", L"/?"};

} // namespace

DumpRequest classifyDumpArguments(std::span<const wchar_t* const> arguments,
                                  bool startedFromExplorer) {
    // With no argument, a start from Explorer saves under the default name; any other start is
    // missing its file.
    if (arguments.empty()) {
        if (startedFromExplorer) {
            return {.action = DumpAction::writeUnderDefaultName};
        }
        return {.action = DumpAction::usageError, .problem = UsageProblem::missingFile};
    }
    // Two or more arguments fail before any is looked at, so even "--help extra" is a usage error.
    if (arguments.size() > 1) {
        return {.action = DumpAction::usageError, .problem = UsageProblem::tooManyArguments};
    }
    const std::wstring_view argument = arguments.front();
    if (std::ranges::find(helpOptions, argument) != helpOptions.end()) {
        return {.action = DumpAction::showUsage};
    }
    if (argument == L"--version") {
        return {.action = DumpAction::showVersion};
    }
    // An empty argument, as from "" on the command line, names no file.
    if (argument.empty()) {
        return {.action = DumpAction::usageError, .problem = UsageProblem::missingFile};
    }
    // Taken as a file name, "--help" or "/x" would become a dump of that name; on Windows a
    // leading '/' is an option far more often than a path.
    if (argument.front() == L'-' || argument.front() == L'/') {
        return {.action = DumpAction::usageError,
                .problem = UsageProblem::unknownOption,
                .argument = argument};
    }
    // The argument is kept as a view into the caller's argument array, which must outlive the
    // request.
    return {.action = DumpAction::writeNamedFile, .argument = argument};
}

const std::string_view dumpUsageDetails =
    "\n"
    "Records into FILE what chipsheet's report is computed from on this machine,\n"
    "as Windows and the processor gave it, and the report computed from that:\n"
    "attach the file to your report when chipsheet's output looks wrong.\n"
    "\n"
    "FILE must be a file on a disk: device names (NUL, CON, COM1, ...) and folders\n"
    "are refused. An existing FILE is replaced, as a shell redirection would\n"
    "replace it. The dump is written whole to a new file in FILE's folder and only\n"
    "then takes FILE's place, so a failure (a full disk, a folder you may not\n"
    "write to) leaves FILE as it was and says why.\n"
    "\n"
    "Started without FILE by a double-click, it saves\n"
    "chipsheet-<computer name>-<date and time>.dump in its current folder and\n"
    "waits for Enter before its window closes.\n"
    "\n"
    "Exit status: 0 when the dump was saved, 1 when it was not, 2 for a usage\n"
    "error.\n"
    "\n"
    "  -h, --help, /?  print this text\n"
    "  --version       print chipsheet-dump's version\n";

} // namespace chipsheet
