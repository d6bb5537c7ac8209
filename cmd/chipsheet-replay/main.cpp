#include "common/output_sink.h"
#include "machine_dump/machine_dump.h"
#include "machine_dump/replay.h"
#include "text/utf16_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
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

// No machine's dump comes near this; a larger file is not read at all.
constexpr std::uintmax_t largestDump = std::uintmax_t{1} << 30;

constexpr std::array<const char*, 2> usage = {"usage: chipsheet-replay FILE",
                                              "       chipsheet-replay --check FILE..."};

Error tooLarge(const Argument& file, std::string_view size) {
    return Error("dump: " + file.shown + " is " + std::string(size) +
                 " bytes; a dump holds at most 1 GiB");
}

// Input whose size is not known until its end is read in pieces of this size.
constexpr std::size_t chunkSize = std::size_t{1} << 20;

// The chunks as one buffer of their size. Each is freed as soon as it is copied, so that the
// bytes are held about once while they are joined.
std::string joined(std::vector<std::string>& chunks, std::size_t size) {
    if (chunks.size() == 1) {
        return std::move(chunks.front());
    }
    std::string text;
    text.resize_and_overwrite(size, [&chunks](char* data, std::size_t room) {
        for (std::string& chunk : chunks) {
            data = std::ranges::copy(chunk, data).out;
            std::string().swap(chunk);
        }
        return room;
    });
    return text;
}

// The file's bytes in one buffer of their size. A file of known size is read at once; a pipe,
// a device or a file that grows comes in chunks of a fixed size, joined at the end: a buffer
// doubled as it fills, and filled with zeros ahead of the read, would hold up to twice the
// bytes, three times while it is copied. Reading stops one byte past the limit, so that an
// endless device is refused as soon as it passes it.
Result<std::string> readFile(const Argument& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.path, error);
    const bool sized = !error; // not so for a pipe or a device
    if (sized && size > largestDump) {
        return std::unexpected(tooLarge(file, std::to_string(size)));
    }
    std::ifstream stream(file.path, std::ios::binary);
    if (!stream.is_open()) {
        return std::unexpected(Error("dump: cannot open " + file.shown));
    }
    std::vector<std::string> chunks;
    std::size_t total = 0;
    // One byte more than the size lets the read that finds the end use the same buffer.
    std::size_t next = sized ? static_cast<std::size_t>(size) + 1 : chunkSize;
    while (stream && total <= largestDump) {
        std::string chunk;
        chunk.resize_and_overwrite(std::min<std::size_t>(next, largestDump + 1 - total),
                                   [&stream](char* data, std::size_t room) {
                                       stream.read(data, static_cast<std::streamsize>(room));
                                       return static_cast<std::size_t>(stream.gcount());
                                   });
        total += chunk.size();
        if (!chunk.empty()) {
            chunks.push_back(std::move(chunk));
        }
        next = chunkSize;
    }
    if (stream.bad()) {
        return std::unexpected(Error("dump: cannot read " + file.shown));
    }
    if (total > largestDump) {
        return std::unexpected(tooLarge(file, "more than " + std::to_string(largestDump)));
    }
    return joined(chunks, total);
}

Result<MachineDump> loadDump(const Argument& file) {
    try {
        auto text = readFile(file);
        if (!text) {
            return std::unexpected(text.error());
        }
        return readDump(*text);
    } catch (const std::bad_alloc&) {
        return std::unexpected(Error("dump: there is not memory enough to read " + file.shown));
    }
}

int replayOne(const Argument& file) {
    auto dump = loadDump(file);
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
        auto dump = loadDump(file);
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
