#include "dump_command/dump_target.h"

namespace chipsheet {

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// "X:\" followed by at least one character.
bool startsWithDriveRoot(std::wstring_view path) {
    return path.size() > 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2]);
}

bool startsWithCaseless(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

TargetKind classifyFullPath(std::wstring_view fullPath) {
    if (fullPath.empty() || isSeparator(fullPath.back())) {
        return TargetKind::folder;
    }
    // "\\.\" and "\\?\" lead into the object namespace: a drive or a share beneath them is
    // still a disk, anything else (a device, a pipe, a volume) is not.
    if (fullPath.starts_with(L"\\\\.\\") || fullPath.starts_with(L"\\\\?\\")) {
        const std::wstring_view rest = fullPath.substr(4);
        const bool share = fullPath[2] == L'?' && startsWithCaseless(rest, L"UNC\\");
        return startsWithDriveRoot(rest) || share ? TargetKind::diskFile : TargetKind::device;
    }
    return TargetKind::diskFile;
}

std::wstring_view folderOf(std::wstring_view fullPath) {
    const std::size_t last = fullPath.find_last_of(L"\\/");
    return last == std::wstring_view::npos ? std::wstring_view() : fullPath.substr(0, last + 1);
}

std::wstring temporaryPathBeside(std::wstring_view fullPath, std::uint32_t unique) {
    static constexpr wchar_t hexDigits[] = L"0123456789abcdef";
    std::wstring path(folderOf(fullPath));
    path += L"chipsheet-dump-";
    for (int shift = 28; shift >= 0; shift -= 4) {
        path += hexDigits[(unique >> shift) & 0xFU];
    }
    path += L".tmp";
    return path;
}

} // namespace chipsheet
