#pragma once

#include <string_view>

// The characters that Windows paths are read by, as the system reads them whatever the code
// page: separators, drive letters and ASCII case.

namespace chipsheet {

inline bool isPathSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

inline bool isDriveLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Only ASCII letters: the system folds the case of the names it compares by its own table, of
// which ASCII is the part every locale agrees on.
inline wchar_t lowerASCII(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// "X:\" or "X:/" at the start: a path from the root of a drive.
inline bool startsWithDriveRoot(std::wstring_view path) {
    return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' &&
           isPathSeparator(path[2]);
}

} // namespace chipsheet
