#pragma once

#include <string>
#include <string_view>

// The characters that Windows paths are read by, as the system reads them whatever the code
// page: separators and drive letters, and how a folder and a name join.

namespace chipsheet {

inline bool isPathSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

inline bool isDriveLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The folder and the file name as one path; a bare drive ("C:") stays relative to that drive's
// current folder, as it would for the system.
inline std::wstring joinPath(std::wstring_view folder, std::wstring_view file) {
    std::wstring path(folder);
    const bool bareDrive = folder.size() == 2 && isDriveLetter(folder[0]) && folder[1] == L':';
    if (!path.empty() && !isPathSeparator(path.back()) && !bareDrive) {
        path += L'\\';
    }
    path += file;
    return path;
}

// "X:\" or "X:/" at the start: a path from the root of a drive.
inline bool startsWithDriveRoot(std::wstring_view path) {
    return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' &&
           isPathSeparator(path[2]);
}

} // namespace chipsheet
