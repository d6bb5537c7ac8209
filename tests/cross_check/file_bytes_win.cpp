/*
 * Reads a whole file in 64 KiB pieces into a string, or returns the Windows error code of the open
 * or read that failed.
 */
#include "file_bytes_win.h"

namespace crosscheck {

std::expected<std::string, DWORD> readFileBytes(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::unexpected(GetLastError());
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    BOOL read = FALSE;
    while ((read = ReadFile(file, chunk, sizeof(chunk), &got, nullptr)) && got > 0) {
        bytes.append(chunk, got);
    }
    // The code is taken before CloseHandle runs, because that call could replace the last error
    // code.
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (error != ERROR_SUCCESS) {
        return std::unexpected(error);
    }
    return bytes;
}

} // namespace crosscheck
