// The topology walk over arbitrary bytes and lengths. The bytes are copied into a heap block of
// exactly their size, so AddressSanitizer stops any read past the buffer; the reported length
// is chosen apart from the buffer size, above, equal or below it.
//
// What must hold: the walk ends (libFuzzer's time-out catches a loop that does not advance);
// on success it has added exactly what a plain second walk finds, namely one count per
// package, core and NUMA-node record and the cache sizes per (level, cacheKind(type)); on
// failure it names the offset of the first record that does not fit, or is too short for its
// fields, and has left the record as it was.
#include "description/cpu_info.h"
#include "description/topology_walk.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

using chipsheet::cacheKey;
using chipsheet::cpuInfo;
using chipsheet::fuzz::require;

std::uint32_t le32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8U |
           static_cast<std::uint32_t>(bytes[2]) << 16U |
           static_cast<std::uint32_t>(bytes[3]) << 24U;
}

std::string expectedKind(std::uint32_t type) {
    return type == 2 ? "d" : type == 1 ? "i" : "";
}

// The second walk: what the records add to `info`, or the offset of the first bad record.
std::optional<std::uint64_t> walkAgain(const std::uint8_t* bytes, std::size_t size,
                                       std::uint32_t length, cpuInfo& info) {
    const std::uint64_t readable = std::min<std::uint64_t>(length, size);
    std::uint64_t offset = 0;
    while (offset < length) {
        if (offset + 8 > readable) {
            return offset;
        }
        const std::uint32_t relationship = le32(bytes + offset);
        const std::uint32_t recordSize = le32(bytes + offset + 4);
        const std::uint32_t fieldsEnd = relationship == 2 ? 20 : 8;
        if (recordSize < fieldsEnd || offset + recordSize > readable) {
            return offset;
        }
        switch (relationship) {
        case 0:
            ++info.CoreCount;
            break;
        case 1:
            ++info.NumaNodeCount;
            break;
        case 2:
            info.Caches[cacheKey{bytes[offset + 8], expectedKind(le32(bytes + offset + 16))}] +=
                le32(bytes + offset + 12);
            break;
        case 3:
            ++info.SocketCount;
            break;
        default:
            break;
        }
        offset += recordSize;
    }
    return std::nullopt;
}

// A record that already holds facts, so that writes on failure and overwrites on success show.
cpuInfo prefilled() {
    cpuInfo info;
    info.SocketCount = 2;
    info.CoreCount = 3;
    info.NumaNodeCount = 5;
    info.Caches[cacheKey{1, "d"}] = 7;
    info.Caches[cacheKey{300, "x"}] = 11;
    return info;
}

bool sameTopology(const cpuInfo& a, const cpuInfo& b) {
    return a.SocketCount == b.SocketCount && a.CoreCount == b.CoreCount &&
           a.NumaNodeCount == b.NumaNodeCount && a.Caches == b.Caches;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte says how the length relates to the buffer: equal, a little below, or a
    // free 32-bit value from the next four bytes.
    const std::uint8_t mode = data[0] % 3;
    std::size_t skip = 1;
    if (mode == 1) {
        skip = 2;
    } else if (mode == 2) {
        skip = 5;
    }
    if (size < skip) {
        return 0;
    }
    const std::size_t bufferSize = size - skip;
    std::uint32_t length = static_cast<std::uint32_t>(bufferSize);
    if (mode == 1) {
        length -= std::min<std::uint32_t>(length, data[1]);
    } else if (mode == 2) {
        length = le32(data + 1);
    }

    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bufferSize]);
    if (bufferSize > 0) {
        std::memcpy(buffer.get(), data + skip, bufferSize);
    }
    const std::span<const std::uint8_t> records(buffer.get(), bufferSize);

    cpuInfo walked = prefilled();
    const auto result = chipsheet::walkTopology(records, length, walked);

    cpuInfo expected = prefilled();
    const auto badOffset = walkAgain(buffer.get(), bufferSize, length, expected);

    if (badOffset) {
        require(!result, "a record that does not fit or is too short fails the walk");
        require(result.error().message == "malformed processor information record at offset " +
                                              std::to_string(*badOffset),
                "the failure names the offset of the first bad record");
        require(sameTopology(walked, prefilled()), "a failed walk leaves the record unchanged");
    } else {
        require(result.has_value(), "well-formed records are walked without failure");
        require(sameTopology(walked, expected),
                "one count per package, core and NUMA-node record, caches summed per key");
    }
    // cacheKind on its own, for the type code of the first bytes.
    if (bufferSize >= 4) {
        const std::uint32_t type = le32(buffer.get());
        require(chipsheet::cacheKind(type) == expectedKind(type),
                "cacheKind gives d for 2, i for 1, empty for every other type");
    }
    return 0;
}
