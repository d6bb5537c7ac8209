// same_bytes A B: whether two files hold the same bytes. run.cmd compares with fc /b, and with
// this where fc cannot tell two different files apart (Wine's fc says nothing and exits 0).
// Exit status 0 when they are the same, 1 when they differ (the first offset that does is
// printed), 2 when a file cannot be read.
#include <windows.h>

#include <cstdio>
#include <expected>
#include <string>

namespace {

std::expected<std::string, DWORD> readAll(const wchar_t* path) {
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
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (error != ERROR_SUCCESS) {
        return std::unexpected(error);
    }
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: same_bytes A B\n", stdout);
        return 2;
    }
    const auto first = readAll(argv[1]);
    const auto second = readAll(argv[2]);
    for (const auto* file : {&first, &second}) {
        if (!*file) {
            std::printf("%ls: cannot read it (error %lu)\n", argv[file == &first ? 1 : 2],
                        static_cast<unsigned long>(file->error()));
            return 2;
        }
    }
    std::size_t at = 0;
    while (at < first->size() && at < second->size() && (*first)[at] == (*second)[at]) {
        ++at;
    }
    if (at == first->size() && at == second->size()) {
        std::printf("same: %zu bytes\n", at);
        return 0;
    }
    std::printf("they differ from byte %zu on (%zu and %zu bytes)\n", at, first->size(),
                second->size());
    return 1;
}
