#pragma once

#include "common/error.h"

#include <span>
#include <string>
#include <string_view>

namespace chipsheet {

// What the started image is: the tool itself, or the command interpreter running a batch
// file, which starts the programs the file names and passes its standard handles on to them.
enum class LaunchedImage { tool, batchInterpreter };

// How to start a file that the search found: the image to start and its whole command line.
struct ToolLaunch {
    std::wstring program;
    std::wstring commandLine;
    LaunchedImage image = LaunchedImage::tool;
};

// The launch of the file at a full path, found by searching for the bare name, with the given
// arguments. A program image (.exe, .com) starts itself, with the command line the name and
// the arguments, as if it had been started by its name (the image to start is named apart,
// so the first word looks nothing up). A batch file (.bat, .cmd) is run by cmd.exe of the system
// directory, without AutoRun commands (/d) and without delayed expansion of !NAME! (/v:off), given
// its full path in quotes, inside which & ^ | < > ( ) and spaces are plain characters, so the
// interpreter has nothing to look up. It expands %NAME% even inside quotes, though, and no
// escape holds there (Wine's interpreter even expands again what a variable gave), so a batch
// file whose path holds a "%" is not run. Any other extension runs nothing. The arguments
// must be words that need no quoting for either (no white space and none of
// " % ! ^ & | < > ( )), and so must the name. A system directory that could not be found
// matters only to a batch file, whose failure then carries why it could not be found.
Result<ToolLaunch> toolLaunchFor(std::wstring_view file, std::wstring_view name,
                                 const Result<std::wstring>& systemDirectory,
                                 std::span<const std::wstring> arguments);

} // namespace chipsheet
