/*
 * Decodes the packed records of GetLogicalProcessorInformationEx from raw bytes, reading each
 * field little-endian at its byte offset rather than through the Windows structures.
 * decodeTopologyRecords walks the records one by one and checks each size against what its
 * relationship needs. It counts packages, cores, NUMA nodes, cache bytes per level and type, the
 * logical processors covered by core masks, and the active group count. agreeingRecords then
 * accepts those counts only when the logical processors and groups match the system's active
 * counts.
 */
#include "topology_records.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string>

namespace crosscheck {

namespace {

// Relationships and the layout of their records (winnt.h), from the record's start.
constexpr std::uint32_t relationCore = 0;
constexpr std::uint32_t relationNumaNode = 1;
constexpr std::uint32_t relationCache = 2;
constexpr std::uint32_t relationPackage = 3;
constexpr std::uint32_t relationGroup = 4;

constexpr std::size_t headBytes = 8;            // Relationship, Size
constexpr std::size_t processorGroupCount = 30; // PROCESSOR_RELATIONSHIP.GroupCount
constexpr std::size_t processorGroupMasks = 32; // PROCESSOR_RELATIONSHIP.GroupMask
constexpr std::size_t groupAffinityBytes = 16;  // GROUP_AFFINITY: Mask, Group, Reserved
constexpr std::size_t numaNodeBytes = 48;       // up to the first GroupMask's end
constexpr std::size_t cacheLevel = 8;           // CACHE_RELATIONSHIP.Level
constexpr std::size_t cacheSize = 12;           // CACHE_RELATIONSHIP.CacheSize
constexpr std::size_t cacheType = 16;           // CACHE_RELATIONSHIP.Type
constexpr std::size_t cacheBytes = 56;          // up to the first GroupMask's end
constexpr std::size_t activeGroupCount = 10;    // GROUP_RELATIONSHIP.ActiveGroupCount
constexpr std::size_t groupRecordBytes = 32;    // up to GroupInfo

// Reads width bytes starting at at, lowest byte first, so 0x10 then 0x27 gives 0x2710; callers
// check the record's length before reading.
std::uint64_t little(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i > 0; --i) {
        value = value << 8U | bytes[at + i - 1];
    }
    return value;
}

std::string at(std::size_t offset) {
    return "the topology record at byte " + std::to_string(offset);
}

} // namespace

Answer<DecodedTopology> decodeTopologyRecords(std::span<const std::uint8_t> records) {
    DecodedTopology decoded;
    for (std::size_t offset = 0; offset < records.size();) {
        if (records.size() - offset < headBytes) {
            return std::unexpected(at(offset) + " is cut short");
        }
        const auto relationship = static_cast<std::uint32_t>(little(records, offset, 4));
        const auto size = static_cast<std::size_t>(little(records, offset + 4, 4));
        // A size below the head would never advance the offset, and one past the end would read
        // beyond the buffer, so either ends decoding with an error.
        if (size < headBytes || size > records.size() - offset) {
            return std::unexpected(at(offset) + " gives a size of " + std::to_string(size) +
                                   ", and " + std::to_string(records.size() - offset) +
                                   " bytes are left");
        }
        const auto record = records.subspan(offset, size);
        std::size_t needed = headBytes;
        switch (relationship) {
        case relationCore:
        case relationPackage: {
            // At least one group mask: a record of no processor describes nothing.
            const std::size_t groups =
                size < processorGroupMasks
                    ? 1
                    : std::max<std::size_t>(little(record, processorGroupCount, 2), 1);
            // A record too short to hold GroupCount, or one giving 0, is taken as one group and
            // must still reach 48 bytes; GroupCount 2 needs 32 + 2 × 16 = 64.
            needed = processorGroupMasks + groups * groupAffinityBytes;
            if (size < needed) {
                break;
            }
            // Packages are only counted here: logical processors come from core records alone, so
            // each one is counted once.
            if (relationship == relationPackage) {
                ++decoded.counts.packages;
                break;
            }
            ++decoded.counts.cores;
            // Each set bit of a group's mask is one logical processor, so a core with mask 0x3
            // adds 2.
            for (std::size_t group = 0; group < groups; ++group) {
                decoded.logicalProcessors += static_cast<std::uint64_t>(std::popcount(
                    little(record, processorGroupMasks + group * groupAffinityBytes, 8)));
            }
            break;
        }
        case relationNumaNode:
            needed = numaNodeBytes;
            if (size >= needed) {
                ++decoded.counts.numaNodes;
            }
            break;
        case relationCache:
            needed = cacheBytes;
            if (size >= needed) {
                const CacheKey key{static_cast<std::uint32_t>(little(record, cacheLevel, 1)),
                                   static_cast<std::uint32_t>(little(record, cacheType, 4))};
                // Caches with the same level and type add up: eight level-1 data records of 48 KiB
                // each give 384 KiB for that key.
                decoded.counts.cacheBytes[key] += little(record, cacheSize, 4);
            }
            break;
        case relationGroup:
            needed = groupRecordBytes;
            if (size >= needed) {
                // A later group record replaces an earlier one's count.
                decoded.activeGroups = little(record, activeGroupCount, 2);
            }
            break;
        default: // dies, modules: not counted in a report
            break;
        }
        // Each case leaves its minimum in needed before breaking, so this single check rejects a
        // record too short for its relationship; unknown relationships need only the head.
        if (size < needed) {
            return std::unexpected(at(offset) + ", relationship " + std::to_string(relationship) +
                                   ", has " + std::to_string(size) + " bytes, too few for it");
        }
        // size is at least headBytes, so the loop always moves forward and stops at the end of the
        // buffer.
        offset += size;
    }
    return decoded;
}

Answer<TopologyCounts> agreeingRecords(const DecodedTopology& decoded,
                                       std::uint64_t activeProcessors, std::uint64_t activeGroups) {
    // When the core masks cover a different number of processors than are active, no counts are
    // returned and both numbers are named instead.
    if (decoded.logicalProcessors != activeProcessors) {
        return std::unexpected("the core records cover " +
                               std::to_string(decoded.logicalProcessors) +
                               " logical processors, GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) "
                               "counts " +
                               std::to_string(activeProcessors));
    }
    if (decoded.activeGroups != activeGroups) {
        return std::unexpected("the group record counts " + std::to_string(decoded.activeGroups) +
                               " active processor groups, GetActiveProcessorGroupCount " +
                               std::to_string(activeGroups));
    }
    return decoded.counts;
}

} // namespace crosscheck
