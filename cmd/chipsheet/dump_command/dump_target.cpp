/*
 * Judges full paths for the dump: whether one names a disk file, a device or a folder. It also
 * gives a path's folder part, a temporary name beside it, and the object-namespace form used to
 * rename an open file into place.
 */
#include "dump_command/dump_target.h"

#include "text/ascii_case.h"
#include "text/path_characters.h"

#include <algorithm>

namespace chipsheet {

namespace {

bool startsWithCaseless(std::wstring_view text, std::wstring_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           lowerASCII(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

} // namespace

TargetKind classifyFullPath(std::wstring_view fullPath) {
    // An empty path, or one ending in a separator, cannot name a file.
    if (fullPath.empty() || isPathSeparator(fullPath.back())) {
        return TargetKind::folder;
    }
    // "\\.\" and "\\?\" lead into the object namespace: a drive or a share beneath them is
    // still a disk, anything else (a device, a pipe, a volume) is not.
    if (fullPath.starts_with(L"\\\\.\\") || fullPath.starts_with(L"\\\\?\\")) {
        const std::wstring_view rest = fullPath.substr(4);
        // The UNC form counts as a share only after \\?\, and it is matched in any letter case.
        const bool share = fullPath[2] == L'?' && startsWithCaseless(rest, L"unc\\");
        return startsWithDriveRoot(rest) || share ? TargetKind::diskFile : TargetKind::device;
    }
    return TargetKind::diskFile;
}

std::wstring_view folderOf(std::wstring_view fullPath) {
    // Either separator ends the folder part: C:\x/y.txt gives C:\x/.
    const std::size_t last = fullPath.find_last_of(L"\\/");
    return last == std::wstring_view::npos ? std::wstring_view() : fullPath.substr(0, last + 1);
}

std::wstring temporaryPathBeside(std::wstring_view fullPath, std::uint32_t unique) {
    static constexpr wchar_t hexDigits[] = L"0123456789abcdef";
    std::wstring path(folderOf(fullPath));
    path += L"chipsheet-dump-";
    // Eight hex digits, most significant first: unique 0x1A2B gives chipsheet-dump-00001a2b.tmp.
    for (int shift = 28; shift >= 0; shift -= 4) {
        path += hexDigits[(unique >> shift) & 0xFU];
    }
    path += L".tmp";
    return path;
}

std::wstring systemPathOf(std::wstring_view fullPath) {
    constexpr std::wstring_view prefix = L"\\??\\";
    // "\\?\" and "\\.\" both stand for the system's "\??\".
    if (fullPath.starts_with(L"\\\\?\\") || fullPath.starts_with(L"\\\\.\\")) {
        return std::wstring(prefix) + std::wstring(fullPath.substr(4));
    }
    if (fullPath.starts_with(L"\\\\")) {
        return std::wstring(prefix) + L"UNC\\" + std::wstring(fullPath.substr(2));
    }
    return std::wstring(prefix) + std::wstring(fullPath);
}

} // namespace chipsheet
