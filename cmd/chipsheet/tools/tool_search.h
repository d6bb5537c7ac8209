#pragma once

#include "common/error.h"
#include "common/tool_run.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// tools/ owns finding and running a command-line tool: the search of the current directory
// and the search path with its refusals (here, portable), the command line that starts what
// was found (tool_launch.h), what tells one file from another (file_identity.h), and on Windows
// the search's view of the system (tool_search_system_win.h) and the runner that captures a
// child's output (tool_runner_win.h).

namespace chipsheet {

// What the search asks of the system: Windows paths and environment values in UTF-16 (wide)
// text. The program wires the Windows API; tests wire tables.
struct ToolSearchSystem {
    // The variable's value, which may be empty; none when it is not defined.
    std::function<std::optional<std::wstring>(const std::wstring& name)> environment;
    // True when the path names an existing file that is not a directory.
    std::function<bool(const std::wstring& path)> isFile;
    // True when both paths name the same file (by identity, not by name).
    std::function<bool(const std::wstring& a, const std::wstring& b)> sameFile;
};

// The name or path in double quotes for a message, each character beyond ASCII as "?".
std::string quotedName(std::wstring_view name);

// The file to run for a bare program name such as "reg" (no directory, no extension): tried
// with each extension, first in the current directory unless NoDefaultCurrentDirectoryInExePath
// is defined, then in each entry of "path". Only a hit under a full path is ever returned. A hit
// in the current directory or through a relative entry is never run; when one is met before the
// full-path hit, that hit is returned only if it is the same file, and otherwise the search
// fails, so a program planted in the working directory cannot stand in for the tool.
Result<std::wstring> findTool(std::wstring_view name, const ToolSearchSystem& system);

// Runs of one tool that share one search for it, made at the first run and not before, so that
// a caller that ends before its first run searches for nothing. Each run is `run` with what the
// search gave, a file or why there is none, and the run's own argument.
std::function<ToolRun(const std::string& argument)> runsAfterFirstSearch(
    std::function<Result<std::wstring>()> search,
    std::function<ToolRun(const Result<std::wstring>& program, const std::string& argument)> run);

} // namespace chipsheet
