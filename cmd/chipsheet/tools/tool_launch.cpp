/*
 * Turns a file the search found into the image to start and its whole command line, or an error
 * saying why it is not run. The name and every argument are checked first, then the file's
 * extension picks the way: a program image starts itself with the name as its first word, and a
 * batch file is handed to cmd.exe of the system directory with its path in quotes. joinedArguments
 * puts a space before each argument, so each command line ends in the arguments, one space apart.
 */
#include "tools/tool_launch.h"

#include "text/ascii_case.h"
#include "text/path_characters.h"
#include "tools/tool_search.h"

#include <algorithm>

namespace chipsheet {

namespace {

bool isPlainWord(std::wstring_view word) {
    constexpr std::wstring_view special = L" \t\n\v\f\r\"%!^&|<>()";
    return !word.empty() && word.find_first_of(special) == std::wstring_view::npos;
}

// The extension after the last "." of the file name, lower-cased; empty when there is none.
std::wstring extensionOf(std::wstring_view file) {
    // With no separator, npos plus one wraps to 0, so the whole file is the name; for C:\a.b\tool
    // the dot at 4 lies before nameStart 7 and gives no extension.
    const std::size_t nameStart = file.find_last_of(L"\\/:") + 1;
    const std::size_t dot = file.rfind(L'.');
    if (dot == std::wstring_view::npos || dot < nameStart) {
        return {};
    }
    // The substring keeps the dot, so "tool.EXE" gives ".exe", the form compared below.
    return lowerASCII(file.substr(dot));
}

std::wstring joinedArguments(std::span<const std::wstring> arguments) {
    std::wstring text;
    for (const auto& argument : arguments) {
        text += L' ';
        text += argument;
    }
    return text;
}

} // namespace

Result<ToolLaunch> toolLaunchFor(std::wstring_view file, std::wstring_view name,
                                 const Result<std::wstring>& systemDirectory,
                                 std::span<const std::wstring> arguments) {
    // Checked before the extension, so a file of any kind with an unquotable argument fails with
    // this error.
    if (!isPlainWord(name) ||
        !std::all_of(arguments.begin(), arguments.end(),
                     [](const std::wstring& word) { return isPlainWord(word); })) {
        return std::unexpected(Error("an argument for " + quotedName(file) + " needs quoting"));
    }
    const std::wstring extension = extensionOf(file);
    if (extension == L".exe" || extension == L".com") {
        return ToolLaunch{
            .program = std::wstring(file),
            .commandLine = std::wstring(name) + joinedArguments(arguments),
            .image = LaunchedImage::tool,
        };
    }
    if (extension == L".bat" || extension == L".cmd") {
        if (!systemDirectory) {
            return std::unexpected(
                Error::wrap(systemDirectory.error(), "cannot run " + quotedName(file)));
        }
        if (systemDirectory->empty()) {
            return std::unexpected(Error("no system directory to run " + quotedName(file)));
        }
        const std::wstring interpreter = joinPath(*systemDirectory, L"cmd.exe");
        if (file.find(L'%') != std::wstring_view::npos) {
            return std::unexpected(
                Error(quotedName(file) + " is a batch file whose path holds \"%\" and is not run"));
        }
        // cmd drops the first and the last quote of what follows /c (/s), which leaves the
        // path quoted and the arguments after it.
        return ToolLaunch{
            .program = interpreter,
            .commandLine = L"cmd /d /v:off /s /c \"\"" + std::wstring(file) + L"\"" +
                           joinedArguments(arguments) + L"\"",
            .image = LaunchedImage::batchInterpreter,
        };
    }
    return std::unexpected(
        Error(quotedName(file) + " is neither a program nor a batch file and is not run"));
}

} // namespace chipsheet
