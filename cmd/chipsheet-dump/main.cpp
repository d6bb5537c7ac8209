#include "machine_dump/dump_writer.h"
#include "machine_recording_win.h"

#include <cstdio>
#include <cwchar>
#include <string>

// Writes the dump of this machine to FILE, in binary, so that no shell re-encodes it.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: chipsheet-dump FILE\n", stderr);
        return 2;
    }
    const std::string text = chipsheet::writeDump(chipsheet::recordMachine(CHIPSHEET_VERSION));
    std::FILE* file = _wfopen(argv[1], L"wb");
    if (file == nullptr) {
        std::fwprintf(stderr, L"chipsheet-dump: cannot open %ls\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::fwprintf(stderr, L"chipsheet-dump: cannot write %ls\n", argv[1]);
        return 1;
    }
    return 0;
}
