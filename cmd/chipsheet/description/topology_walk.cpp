#include "description/topology_walk.h"

#include "description/byte_fields.h"
#include "description/processor_records.h"

#include <algorithm>

namespace chipsheet {

namespace {

// What the walk has counted so far; it reaches the record only when the walk completes.
struct TopologyTally {
    std::int64_t sockets = 0;
    std::int64_t cores = 0;
    std::int64_t numaNodes = 0;
    CacheMap caches;
};

Error malformedRecord(std::uint64_t offset) {
    return Error("malformed processor information record at offset " + std::to_string(offset));
}

void countRecord(std::uint32_t code, std::span<const std::uint8_t> record, TopologyTally& tally) {
    switch (code) {
    case relationship::processorCore:
        ++tally.cores;
        break;
    case relationship::numaNode:
        ++tally.numaNodes;
        break;
    case relationship::processorPackage:
        ++tally.sockets;
        break;
    case relationship::cache: {
        const cacheKey key{readU8(record, recordLayout::cacheLevelOffset),
                           cacheKind(readU32LE(record, recordLayout::cacheTypeOffset))};
        tally.caches[key] += readU32LE(record, recordLayout::cacheSizeOffset);
        break;
    }
    default:
        break;
    }
}

void addTally(const TopologyTally& tally, cpuInfo& info) {
    info.SocketCount += tally.sockets;
    info.CoreCount += tally.cores;
    info.NumaNodeCount += tally.numaNodes;
    for (const auto& [key, bytes] : tally.caches) {
        info.Caches[key] += bytes;
    }
}

} // namespace

std::string cacheKind(std::uint32_t type) {
    for (const auto& entry : cacheTypeKinds) {
        if (entry.type == type) {
            return entry.kind;
        }
    }
    return {};
}

Result<void> walkTopology(std::span<const std::uint8_t> buffer, std::uint32_t length,
                          cpuInfo& info) {
    // Records are read only inside both the reported length and the buffer itself; a record
    // never advances the offset past that end, and sums are taken in 64 bits, so no size can
    // wrap the offset around.
    const std::uint64_t end = std::min<std::uint64_t>(length, buffer.size());
    TopologyTally tally;
    std::uint64_t offset = 0;
    while (offset < length) {
        if (end - offset < recordLayout::headSize) {
            return std::unexpected(malformedRecord(offset));
        }
        const auto head = buffer.subspan(static_cast<std::size_t>(offset));
        const std::uint32_t size = readU32LE(head, recordLayout::sizeOffset);
        const std::uint32_t code = readU32LE(head, recordLayout::relationshipOffset);
        const std::uint32_t needed =
            code == relationship::cache ? recordLayout::cacheFieldsEnd : recordLayout::headSize;
        if (size < needed || size > end - offset) {
            return std::unexpected(malformedRecord(offset));
        }
        countRecord(code, head.first(size), tally);
        offset += size;
    }
    addTally(tally, info);
    return {};
}

} // namespace chipsheet
