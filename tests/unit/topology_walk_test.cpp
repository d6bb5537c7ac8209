/*
 * Tests walkTopology, which walks a buffer of variable-length processor relationship records, each
 * starting with a 4-byte relationship code and a 4-byte record size. It counts packages, cores and
 * NUMA nodes into cpuInfo and totals cache sizes in Caches by level and kind. recordBuffer builds
 * such buffers, with fields written low byte first. The cases cover per-level totals, ignored
 * codes, cache kinds, stopping at the given length, and malformed records. A malformed record is
 * reported by its offset and leaves the record unchanged. Short records that are read only up to
 * their head are accepted.
 */
#include "description/topology_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// The four relationship codes the walk counts; codes 4 and above are skipped.
constexpr std::uint32_t core = 0;
constexpr std::uint32_t numaNode = 1;
constexpr std::uint32_t cache = 2;
constexpr std::uint32_t package = 3;

// Only instruction and data caches get their own kind; the other types fold into the unified
// entry.
constexpr std::uint32_t unified = 0;
constexpr std::uint32_t instruction = 1;
constexpr std::uint32_t data = 2;
constexpr std::uint32_t trace = 3;

constexpr std::uint32_t KiB = 1024;

// Records as the system lays them out. Bytes the walk must not read are filled with 0xAA, so
// a field read at a wrong offset shows up as a wrong value.
struct recordBuffer {
    std::vector<std::uint8_t> bytes;

    // Writes v low byte first at offset at, into bytes that must already exist.
    void put32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    // Appends one record and returns its offset; sizes below 8 also get only the 8-byte head, so a
    // record that claims to be larger than its bytes can be built.
    std::size_t head(std::uint32_t relationship, std::uint32_t size) {
        const std::size_t at = bytes.size();
        // A size too large to be real is given its head only.
        bytes.resize(at + (size < 8 || size > 4096 ? 8 : size), 0xAA);
        put32(at, relationship);
        put32(at + 4, size);
        return at;
    }
    recordBuffer& add(std::uint32_t relationship, std::uint32_t size = 48) {
        head(relationship, size);
        return *this;
    }
    // Level byte at +8, cache size at +12, type at +16, so a cache record needs at least 20 bytes.
    recordBuffer& addCache(std::uint8_t level, std::uint32_t type, std::uint32_t cacheSize,
                           std::uint32_t size = 56) {
        const std::size_t at = head(cache, size);
        bytes[at + 8] = level;
        put32(at + 12, cacheSize);
        put32(at + 16, type);
        return *this;
    }
    std::uint32_t length() const { return static_cast<std::uint32_t>(bytes.size()); }
};

CacheMap cachesOf(const cpuInfo& info) {
    return info.Caches;
}

// Two cores each add 48 KiB of L1d, 32 KiB of L1i and 1280 KiB of L2, giving totals of 96, 64 and
// 2560 KiB; the single L3 record is kept as it is.
TEST(TopologyWalk, CountsRecordsAndTotalsCachesPerLevelAndKind) {
    recordBuffer records;
    records.add(package);
    for (int i = 0; i < 2; ++i) {
        records.add(core)
            .addCache(1, data, 48 * KiB)
            .addCache(1, instruction, 32 * KiB)
            .addCache(2, unified, 1280 * KiB);
    }
    records.addCache(3, unified, 0x01020304).add(numaNode);

    cpuInfo info;
    ASSERT_TRUE(walkTopology(records.bytes, records.length(), info));
    EXPECT_EQ(info.SocketCount, 1);
    EXPECT_EQ(info.CoreCount, 2);
    EXPECT_EQ(info.NumaNodeCount, 1);
    const CacheMap expected{
        {{1, "d"}, 96 * KiB}, {{1, "i"}, 64 * KiB}, {{2, ""}, 2560 * KiB}, {{3, ""}, 0x01020304}};
    EXPECT_EQ(info.Caches, expected);
}

TEST(TopologyWalk, IgnoresRelationshipCodesFourAndAbove) {
    recordBuffer records;
    // Groups, dies, modules and codes no system uses yet, some shaped like cache records.
    records.add(4, 80).add(5).addCache(1, data, 48 * KiB).add(core).add(7, 8).add(0xFFFF, 24);
    // Offset 128 is where the cache record starts, after the 80-byte and 48-byte records.
    records.put32(80 + 48, 6); // the cache-shaped record becomes relationship 6
    records.add(0xFFFFFFFF, 20);

    cpuInfo info;
    ASSERT_TRUE(walkTopology(records.bytes, records.length(), info));
    EXPECT_EQ(info.CoreCount, 1);
    EXPECT_EQ(info.SocketCount, 0);
    EXPECT_EQ(info.NumaNodeCount, 0);
    EXPECT_TRUE(info.Caches.empty());
}

// L1 gets 32 + 12 + 4 = 48 KiB from the unified, trace and type-9 records, and the lone L2 trace
// cache forms the L2 unified entry.
TEST(TopologyWalk, TraceAndUnknownCacheTypesAddToTheUnifiedEntryOfTheirLevel) {
    recordBuffer records;
    records.addCache(1, unified, 32 * KiB)
        .addCache(1, trace, 12 * KiB)
        .addCache(1, 9, 4 * KiB)
        .addCache(2, trace, 1 * KiB);

    cpuInfo info;
    ASSERT_TRUE(walkTopology(records.bytes, records.length(), info));
    const CacheMap expected{{{1, ""}, 48 * KiB}, {{2, ""}, 1 * KiB}};
    EXPECT_EQ(info.Caches, expected);
}

TEST(TopologyWalk, CacheKind) {
    EXPECT_EQ(cacheKind(0), "");
    EXPECT_EQ(cacheKind(1), "i");
    EXPECT_EQ(cacheKind(2), "d");
    EXPECT_EQ(cacheKind(3), "");
    EXPECT_EQ(cacheKind(0xFFFFFFFF), "");
}

TEST(TopologyWalk, StopsAtTheReturnedLength) {
    recordBuffer records;
    records.add(core).add(core).add(package);

    cpuInfo info;
    // With 48-byte records, a length of 96 ends after the two cores, so the package is not
    // counted; a length of 0 succeeds and counts nothing.
    ASSERT_TRUE(walkTopology(records.bytes, 96, info));
    EXPECT_EQ(info.CoreCount, 2);
    EXPECT_EQ(info.SocketCount, 0);

    cpuInfo none;
    ASSERT_TRUE(walkTopology(records.bytes, 0, none));
    EXPECT_EQ(none.CoreCount, 0);
}

// Every fixture starts with valid records, which must not be counted when a later one fails.
TEST(TopologyWalk, MalformedRecordFailsWithItsOffsetAndWritesNothing) {
    struct Case {
        const char* name;
        recordBuffer records;
        std::uint32_t length; // 0: the whole buffer
        std::uint32_t offset;
    };
    // A 48-byte package plus a 56-byte cache record is 104 bytes, so every failing record starts
    // at offset 104.
    const auto valid = [] {
        recordBuffer r;
        r.add(package).addCache(1, data, 48 * KiB);
        return r; // 104 bytes
    };
    std::vector<Case> cases;
    // Size 0 and size 7 are smaller than the head. Cache sizes 16 and 19 end before the type
    // field. Lengths 151 and 108 cut the 48-byte record or its head. A size of 0xFFFFFFF8 would
    // wrap the offset. Lengths 152 and 0xFFFFFFFF claim bytes past the 104 that exist.
    cases.push_back({"size zero", valid().add(core, 0).add(core), 0, 104});
    cases.push_back({"size below the head", valid().add(9, 7).add(core), 0, 104});
    cases.push_back({"cache shorter than its fields", valid().addCache(2, unified, 1, 16), 0, 104});
    cases.push_back({"cache one byte short", valid().addCache(2, unified, 1, 19), 0, 104});
    cases.push_back({"record past the length", valid().add(core), 104 + 47, 104});
    cases.push_back({"head past the length", valid().add(core), 104 + 4, 104});
    cases.push_back({"size that would wrap the offset", valid().add(core, 0xFFFFFFF8), 0, 104});
    cases.push_back({"length beyond the buffer", valid(), 104 + 48, 104});
    cases.push_back({"length far beyond the buffer", valid(), 0xFFFFFFFF, 104});

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly as many bytes as the fixture holds, so a read past them is caught.
        const std::vector<std::uint8_t> buffer = c.records.bytes;
        cpuInfo info;
        // Preset values, so a walk that counted the valid package (giving 8) or added to the L1d
        // total before failing would show.
        info.SocketCount = 7;
        info.Caches[{1, "d"}] = 5;
        const cpuInfo before = info;

        auto result = walkTopology(buffer, c.length == 0 ? c.records.length() : c.length, info);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message,
                  "malformed processor information record at offset " + std::to_string(c.offset));
        EXPECT_EQ(info.SocketCount, before.SocketCount);
        EXPECT_EQ(info.CoreCount, before.CoreCount);
        EXPECT_EQ(cachesOf(info), before.Caches);
    }
}

// Non-cache records of 8 and 12 bytes are read only up to their head, so they pass, and the
// unknown code 9 is skipped.
TEST(TopologyWalk, ShortRecordsThatReadNothingBeyondTheirHeadAreAccepted) {
    recordBuffer records;
    records.add(core, 8).add(9, 8).add(numaNode, 12);
    cpuInfo info;
    ASSERT_TRUE(walkTopology(records.bytes, records.length(), info));
    EXPECT_EQ(info.CoreCount, 1);
    EXPECT_EQ(info.NumaNodeCount, 1);
}

} // namespace
} // namespace chipsheet
