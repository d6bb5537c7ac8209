#include "common/output_sink.h"
#include "machine_dump/dump_file.h"
#include "machine_dump/machine_dump.h"
#include "machine_dump/replay.h"
#include "text/utf16_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include "platform/console_output_win.h"
#else
#include <unistd.h>
#endif

namespace {

using namespace chipsheet;

// A file named on the command line: the path it is opened by and the text that messages show
// for it (UTF-8).
struct Argument {
    std::filesystem::path path;
    std::string shown;
};

#if !defined(_WIN32)
// Writes the bytes as they are and at once, so that they keep their order with the other
// stream's.
void writeBytes(std::FILE* stream, std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}
#endif

// Standard output or standard error. A file or a pipe gets the exact bytes (--check and the
// tests compare them); a console or a terminal is shown each piece as chipsheet.exe shows its
// report there, with nothing in it that the terminal would obey: the report, a file's name and
// the messages that quote a dump may all hold a stranger's bytes.
OutputSink standardSink(std::FILE* stream) {
#if defined(_WIN32)
    return stream == stdout ? standardOutputSink() : standardErrorSink();
#else
    const bool terminal = isatty(fileno(stream)) != 0;
    return [stream, terminal](std::string_view piece) {
        if (terminal) {
            writeBytes(stream, terminalPiece(piece));
        } else {
            writeBytes(stream, piece);
        }
    };
#endif
}

// One line as one piece: a console keeps only the line feed that ends a piece.
void writeLine(std::FILE* stream, const std::string& line) {
    standardSink(stream)(line + "\n");
}

// The report on standard output, piece by piece as chipsheet.exe writes it.
void writeReport(const ReplayResult& result) {
    const OutputSink sink = standardSink(stdout);
    const std::string_view output = result.output;
    std::size_t start = 0;
    for (const std::size_t end : result.pieceEnds) {
        sink(output.substr(start, end - start));
        start = end;
    }
}

constexpr int badDump = 2;

constexpr std::array<const char*, 2> usage = {"usage: chipsheet-replay FILE",
                                              "       chipsheet-replay --check FILE..."};

int replayOne(const Argument& file) {
    auto dump = readDumpFile(file.path, file.shown);
    auto result = dump ? replayDump(std::move(*dump)) : std::unexpected(dump.error());
    if (!result) {
        writeLine(stderr, result.error().message);
        return badDump;
    }
    writeReport(*result);
    return result->exitStatus;
}

// 0 when every case gives its expected report, 1 when one differs, 2 when a file is no
// readable test case.
int checkAll(std::span<const Argument> files) {
    int status = 0;
    for (const Argument& file : files) {
        auto dump = readDumpFile(file.path, file.shown);
        if (dump && !dump->exitStatus) {
            dump = std::unexpected(Error("dump: no 'exit' line, so it is no test case"));
        }
        // Only the tools' output is taken; the expected report stays for the comparison.
        auto result = dump ? replayDump(std::move(*dump)) : std::unexpected(dump.error());
        if (!result) {
            writeLine(stdout, "bad " + file.shown + ": " + result.error().message);
            status = badDump;
            continue;
        }
        if (auto difference = firstDifference(*dump, *result)) {
            writeLine(stdout, "FAIL " + file.shown + ": " + *difference);
            status = std::max(status, 1);
        } else {
            writeLine(stdout, "ok " + file.shown);
        }
    }
    return status;
}

int run(std::span<const Argument> args) {
    if (args.size() >= 2 && args[0].shown == "--check") {
        return checkAll(args.subspan(1));
    }
    if (args.size() == 1 && !args[0].shown.starts_with("--")) {
        return replayOne(args[0]);
    }
    for (const char* line : usage) {
        writeLine(stderr, line);
    }
    return badDump;
}

} // namespace

#if defined(_WIN32)
// By the wide command line, so that a file is opened by its name whatever the code page.
int wmain(int argc, wchar_t** argv) {
    std::vector<Argument> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg(argv[i]);
        const std::u16string_view units(reinterpret_cast<const char16_t*>(arg.data()), arg.size());
        args.push_back(Argument{std::filesystem::path(arg), utf16ToUtf8(units)});
    }
    return run(args);
}
#else
int main(int argc, char** argv) {
    std::vector<Argument> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(Argument{std::filesystem::path(argv[i]), argv[i]});
    }
    return run(args);
}
#endif
