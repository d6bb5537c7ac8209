#pragma once

#include <span>
#include <string_view>

// dump_command/ holds chipsheet-dump's own units. Its portable decisions: what its command line
// asks for (here), what it saves and says when double-clicked (double_click.h), when a
// double-clicked dump goes to the Desktop instead (desktop_fallback.h) and which paths are files
// on a disk (dump_target.h), which use only text/. Its Windows units: this machine's sources for
// a recording (machine_sources_win.h), the writer of a whole file (whole_file_win.h) and the
// user's Desktop folder (desktop_folder_win.h), over platform/, machine_dump/ and windows/.

namespace chipsheet {

enum class DumpAction {
    writeNamedFile,        // the one argument names the file to write
    writeUnderDefaultName, // double-clicked: defaultDumpFileName in the current folder
    showUsage,             // asked for help: the usage on standard output, status 0
    showVersion,           // --version: the name and version on standard output, status 0
    usageError,            // the usage on standard error, status 2
};

enum class UsageProblem {
    none,
    missingFile,      // no argument, or an empty one
    unknownOption,    // an argument that starts with '-' or '/' and asks for no help
    tooManyArguments, // more than one argument
};

struct DumpRequest {
    DumpAction action;
    UsageProblem problem = UsageProblem::none;
    // The file to write, or the argument that was refused as an option.
    std::wstring_view argument = {};
};

// What the arguments after the program's name ask for. Without any, a program that a person
// started from Explorer, where a usage message would vanish with the window, saves a dump of
// its own name instead.
DumpRequest classifyDumpArguments(std::span<const wchar_t* const> arguments,
                                  bool startedFromExplorer);

// The first line of the usage, which a usage error prints alone.
inline constexpr std::string_view dumpUsageLine = "usage: chipsheet-dump FILE\n";

// The rest of the usage, which help prints after the first line.
extern const std::string_view dumpUsageDetails;

} // namespace chipsheet
