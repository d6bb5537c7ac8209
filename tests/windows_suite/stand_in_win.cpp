// A stand-in for any program run.cmd runs, copied under that program's name into a folder of
// the suite, so that the tests of run.cmd choose what each step says:
// - each run appends a line to calls.txt beside it: its own file name, then its arguments;
// - "/b A B" compares as fc /b does: 0 when A and B hold the same bytes, 1 when not, 2 when a
//   file cannot be read;
// - anything else writes NAME.out beside it (NAME its own file name without .exe) to its
//   standard output, creates the folder whose path NAME.folder beside it holds, and exits with
//   the number in NAME.status beside it; each file may be missing (no output, no folder,
//   status 0).
#include "file_bytes_win.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// The folder this program lies in (with its last backslash) and its own file name.
struct ownPath {
    std::wstring folder;
    std::wstring name;
};

ownPath findOwnPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path, length);
    const auto slash = full.find_last_of(L"\\/");
    return {full.substr(0, slash + 1), full.substr(slash + 1)};
}

void recordCall(const ownPath& self, int argc, wchar_t** argv) {
    std::FILE* calls = _wfopen((self.folder + L"calls.txt").c_str(), L"ab");
    if (calls == nullptr) {
        return;
    }
    std::fprintf(calls, "%ls", self.name.c_str());
    for (int i = 1; i < argc; ++i) {
        std::fprintf(calls, " %ls", argv[i]);
    }
    std::fputs("\n", calls);
    std::fclose(calls);
}

int compareAsFc(const wchar_t* first, const wchar_t* second) {
    const auto a = crosscheck::readFileBytes(first);
    const auto b = crosscheck::readFileBytes(second);
    if (!a || !b) {
        return 2;
    }
    return *a == *b ? 0 : 1;
}

// The file beside this program named after it with EXTENSION in place of .exe.
std::wstring besideSelf(const ownPath& self, const wchar_t* extension) {
    std::wstring stem = self.name;
    if (stem.size() > 4 && _wcsicmp(stem.c_str() + stem.size() - 4, L".exe") == 0) {
        stem.resize(stem.size() - 4);
    }
    return self.folder + stem + extension;
}

// Does what the files beside it say: the bytes of NAME.out, as they are, and the folder of
// NAME.folder (its path up to the first line end); returns NAME.status's number.
int actOnFiles(const ownPath& self) {
    if (const auto out = crosscheck::readFileBytes(besideSelf(self, L".out").c_str())) {
        _setmode(_fileno(stdout), _O_BINARY);
        std::fwrite(out->data(), 1, out->size(), stdout);
        std::fflush(stdout);
    }
    if (const auto folder = crosscheck::readFileBytes(besideSelf(self, L".folder").c_str())) {
        const std::string path = folder->substr(0, folder->find_first_of("\r\n"));
        CreateDirectoryA(path.c_str(), nullptr);
    }
    const auto status = crosscheck::readFileBytes(besideSelf(self, L".status").c_str());
    return status ? std::atoi(status->c_str()) : 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const ownPath self = findOwnPath();
    recordCall(self, argc, argv);
    if (argc == 4 && std::wcscmp(argv[1], L"/b") == 0) {
        return compareAsFc(argv[2], argv[3]);
    }
    return actOnFiles(self);
}
