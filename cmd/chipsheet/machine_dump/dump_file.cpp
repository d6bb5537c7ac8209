#include "machine_dump/dump_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace chipsheet {

namespace {

// No machine's dump comes near this; a larger file is not read at all.
constexpr std::uintmax_t largestDump = std::uintmax_t{1} << 30;

Error tooLarge(std::string_view shown, std::string_view size) {
    return Error("dump: " + std::string(shown) + " is " + std::string(size) +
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
Result<std::string> readFileBytes(const std::filesystem::path& path, std::string_view shown) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const bool sized = !error; // not so for a pipe or a device
    if (sized && size > largestDump) {
        return std::unexpected(tooLarge(shown, std::to_string(size)));
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream.is_open()) {
        return std::unexpected(Error("dump: cannot open " + std::string(shown)));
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
        return std::unexpected(Error("dump: cannot read " + std::string(shown)));
    }
    if (total > largestDump) {
        return std::unexpected(tooLarge(shown, "more than " + std::to_string(largestDump)));
    }
    return joined(chunks, total);
}

} // namespace

Result<MachineDump> readDumpFile(const std::filesystem::path& path, std::string_view shown) {
    try {
        auto text = readFileBytes(path, shown);
        if (!text) {
            return std::unexpected(text.error());
        }
        return readDump(*text);
    } catch (const std::bad_alloc&) {
        return std::unexpected(
            Error("dump: there is not memory enough to read " + std::string(shown)));
    }
}

} // namespace chipsheet
