// same_bytes A B: whether two files hold the same bytes. run.cmd compares with fc /b, and with
// this where fc cannot tell two different files apart (Wine's fc says nothing and exits 0).
// Exit status 0 when they are the same, 1 when they differ (the first offset that does is
// printed), 2 when a file cannot be read.
#include "file_bytes_win.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: same_bytes A B\n", stdout);
        return 2;
    }
    const auto first = crosscheck::readFileBytes(argv[1]);
    const auto second = crosscheck::readFileBytes(argv[2]);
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
