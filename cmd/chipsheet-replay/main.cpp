#include "machine_dump/machine_dump.h"
#include "machine_dump/replay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace chipsheet;

// Writes the bytes as they are and at once: the report's line ends are part of what is
// compared with chipsheet.exe's output, so no text mode may touch them.
void writeBytes(std::FILE* stream, std::string_view bytes) {
#if defined(_WIN32)
    _setmode(_fileno(stream), _O_BINARY);
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

constexpr int badDump = 2;

constexpr std::string_view usage = "usage: chipsheet-replay FILE\n"
                                   "       chipsheet-replay --check FILE...\n";

Result<MachineDump> loadDump(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return std::unexpected(Error("dump: cannot open " + path));
    }
    std::ostringstream text;
    text << file.rdbuf(); // an empty file sets failbit on text, and is read as empty
    if (file.bad()) {
        return std::unexpected(Error("dump: cannot read " + path));
    }
    return readDump(text.str());
}

void writeLine(std::FILE* stream, const std::string& line) {
    writeBytes(stream, line + "\n");
}

int replayOne(const std::string& path) {
    auto dump = loadDump(path);
    auto result = dump ? replayDump(*dump) : std::unexpected(dump.error());
    if (!result) {
        writeLine(stderr, result.error().message);
        return badDump;
    }
    writeBytes(stdout, result->output);
    return result->exitStatus;
}

// 0 when every case gives its expected report, 1 when one differs, 2 when a file is no
// readable test case.
int checkAll(std::span<char*> paths) {
    int status = 0;
    for (const std::string path : paths) {
        auto dump = loadDump(path);
        if (dump && !dump->exitStatus) {
            dump = std::unexpected(Error("dump: no 'exit' line, so it is no test case"));
        }
        auto result = dump ? replayDump(*dump) : std::unexpected(dump.error());
        if (!result) {
            writeLine(stdout, "bad " + path + ": " + result.error().message);
            status = badDump;
            continue;
        }
        if (auto difference = firstDifference(*dump, *result)) {
            writeLine(stdout, "FAIL " + path + ": " + *difference);
            status = std::max(status, 1);
        } else {
            writeLine(stdout, "ok " + path);
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::span<char*> args(argv + 1, static_cast<std::size_t>(argc - 1));
    if (args.size() >= 2 && std::string_view(args[0]) == "--check") {
        return checkAll(args.subspan(1));
    }
    if (args.size() == 1 && !std::string_view(args[0]).starts_with("--")) {
        return replayOne(args[0]);
    }
    writeBytes(stderr, usage);
    return badDump;
}
