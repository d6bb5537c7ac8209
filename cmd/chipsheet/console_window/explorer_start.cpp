#include "console_window/explorer_start.h"

#include "text/ascii_case.h"
#include "text/utf16_text.h"

#include <string>

namespace chipsheet {

namespace {

std::string shown(std::wstring_view path) {
    return utf16ToUtf8(std::u16string(path.begin(), path.end()));
}

// The system folds the case of path names, and a second explorer.exe may have been started
// under a path spelt in another case than the first (C:\Windows\Explorer.EXE and
// C:\WINDOWS\explorer.exe name one file).
bool sameImagePath(std::wstring_view a, std::wstring_view b) {
    return lowerASCII(a) == lowerASCII(b);
}

ExplorerStart notFromExplorer(std::string reason) {
    return {.fromExplorer = false, .reason = std::move(reason)};
}

} // namespace

ExplorerStart decideExplorerStart(const StartSurroundings& surroundings) {
    if (!surroundings.outputIsConsole()) {
        return notFromExplorer("standard output is not a console");
    }
    // A console shell, and a command run from it, share the console with the program; Explorer
    // gives it a console of its own.
    const auto count = surroundings.consoleProcessCount();
    if (!count) {
        return notFromExplorer("the console's processes are unknown: " + count.error().message);
    }
    if (*count != 1) {
        return notFromExplorer("the console has " + std::to_string(*count) + " processes");
    }
    const auto parent = surroundings.parentProcessId();
    if (!parent) {
        return notFromExplorer("the parent process is unknown: " + parent.error().message);
    }
    if (*parent == 0) {
        return notFromExplorer("the system names no parent process");
    }
    const auto shell = surroundings.shellProcessId();
    if (!shell) {
        return notFromExplorer("the shell is unknown: " + shell.error().message);
    }
    if (!shell->has_value()) {
        return notFromExplorer("there is no shell window");
    }
    if (**shell == 0) {
        return notFromExplorer("the system names no owner of the shell window");
    }
    const auto parentFacts = surroundings.processFacts(*parent);
    if (!parentFacts) {
        return notFromExplorer("the parent's image is unknown: " + parentFacts.error().message);
    }
    const auto ownCreated = surroundings.ownCreationTime();
    if (!ownCreated) {
        return notFromExplorer("this process's creation time is unknown: " +
                               ownCreated.error().message);
    }
    // The parent existed before this process did; equal times are a clock's coarse tick.
    if (parentFacts->creationTime > *ownCreated) {
        return notFromExplorer("the parent has ended: process " + std::to_string(*parent) + ", " +
                               shown(parentFacts->image) + ", was created after this one");
    }
    const auto shellFacts = surroundings.processFacts(**shell);
    if (!shellFacts) {
        return notFromExplorer("the shell's image is unknown: " + shellFacts.error().message);
    }
    const std::wstring& parentImage = parentFacts->image;
    const std::wstring& shellImage = shellFacts->image;
    if (!sameImagePath(parentImage, shellImage)) {
        return notFromExplorer("the parent, " + shown(parentImage) + ", is not the shell, " +
                               shown(shellImage));
    }
    return {.fromExplorer = true, .reason = "started by the shell, " + shown(parentImage)};
}

} // namespace chipsheet
