#pragma once

#include "common/error.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

// Where a double-clicked chipsheet-dump saves when the folder it was started in refuses it (a
// standard user's under Program Files), and what it says then.

namespace chipsheet {

// True when a failure to write in a folder means that this user may not write there at all,
// so that another folder may well take the dump: access denied, by the folder's permissions,
// a share's or a policy that guards the folder, or a write-protected medium. A full disk, a
// file in use, a lost connection or any other failure is no answer about the folder, and is
// reported as it is.
bool mayNotWriteThere(std::uint32_t systemCode);

// What saving a double-clicked dump asks of the system, with paths in UTF-16 (wide) text. The
// program wires the Windows API; tests wire tables.
struct DumpSaving {
    // Saves the dump at the path: the full path saved, or why not, as "cannot write PATH:
    // REASON" with the system's code where the system gave one.
    std::function<Result<std::wstring>(const std::wstring& path)> save;
    // The user's Desktop folder as the shell knows it (it may be redirected), or why it cannot
    // be found.
    std::function<Result<std::wstring>()> desktopFolder;
};

// Saves a double-clicked dump at path, its default name in the current folder (a full path
// where one could be made). Where this user may not write in that folder, the dump goes under
// the same name into the Desktop folder instead. The answer is what the user is told on
// standard output once the dump is saved: where it is, and when on the Desktop, why there; or
// each reason it was not saved, the current folder's first, then the Desktop's.
std::expected<std::string, std::vector<Error>> saveDoubleClickedDump(const std::wstring& path,
                                                                     const DumpSaving& saving);

} // namespace chipsheet
