#include "description/topology_walk.h"

#include "description/byte_fields.h"
#include "description/processor_records.h"

#include <algorithm>
#include <optional>

namespace chipsheet {

namespace {

// What the walk has counted so far; it reaches the record only when the walk completes.
struct topologyTally {
    std::int64_t sockets = 0;
    std::int64_t cores = 0;
    std::int64_t numaNodes = 0;
    cacheMap caches;
};

std::optional<recordEffect> effectOf(std::uint32_t relationship) {
    for (const auto& entry : relationshipCodes) {
        if (entry.code == relationship) {
            return entry.effect;
        }
    }
    return std::nullopt;
}

Error malformedRecord(std::uint64_t offset) {
    return Error("malformed processor information record at offset " + std::to_string(offset));
}

void apply(recordEffect effect, std::span<const std::uint8_t> record, topologyTally& tally) {
    switch (effect) {
    case recordEffect::countCore:
        ++tally.cores;
        break;
    case recordEffect::countNumaNode:
        ++tally.numaNodes;
        break;
    case recordEffect::countSocket:
        ++tally.sockets;
        break;
    case recordEffect::addCache: {
        const cacheKey key{readU8(record, recordLayout::cacheLevelOffset),
                           cacheKind(readU32LE(record, recordLayout::cacheTypeOffset))};
        tally.caches[key] += readU32LE(record, recordLayout::cacheSizeOffset);
        break;
    }
    }
}

void commit(const topologyTally& tally, cpuInfo& info) {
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
    topologyTally tally;
    std::uint64_t offset = 0;
    while (offset < length) {
        if (end - offset < recordLayout::headSize) {
            return std::unexpected(malformedRecord(offset));
        }
        const auto head = buffer.subspan(static_cast<std::size_t>(offset));
        const std::uint32_t size = readU32LE(head, recordLayout::sizeOffset);
        const auto effect = effectOf(readU32LE(head, recordLayout::relationshipOffset));
        const std::uint32_t needed = effect == recordEffect::addCache ? recordLayout::cacheFieldsEnd
                                                                      : recordLayout::headSize;
        if (size < needed || size > end - offset) {
            return std::unexpected(malformedRecord(offset));
        }
        if (effect) {
            apply(*effect, head.first(size), tally);
        }
        offset += size;
    }
    commit(tally, info);
    return {};
}

} // namespace chipsheet
