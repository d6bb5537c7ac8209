/*
 * Builds byte buffers laid out as the platform's topology records and checks what
 * decodeTopologyRecords and agreeingRecords make of them. A well-formed two-group machine must
 * decode to its counts and agree with matching system counts. Buffers that do not hold together,
 * and system counts the records miss, must give no answer with an exact message.
 */
#include "topology_record_bytes.h"
#include "topology_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crosscheck {
namespace {

using test::TopologyRecordBytes;

// Each group is one package of four two-thread cores, so 2 packages, 8 cores and 16 processors;
// cache bytes add up over every record, so the two 32 MiB L3s give 64 MiB.
TEST(TopologyRecords, EveryGroupOfATwoGroupMachineIsCounted) {
    const auto decoded = decodeTopologyRecords(test::twoGroupMachine());
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->counts.packages, 2U);
    EXPECT_EQ(decoded->counts.cores, 8U);
    EXPECT_EQ(decoded->counts.numaNodes, 2U);
    EXPECT_EQ(decoded->logicalProcessors, 16U);
    EXPECT_EQ(decoded->activeGroups, 2U);
    const std::map<CacheKey, std::uint64_t> caches = {
        {{1, 1}, 8 * 32 * 1024},
        {{1, 2}, 8 * 48 * 1024},
        {{2, 0}, 8 * 1024 * 1024},
        {{3, 0}, 64 * 1024 * 1024},
    };
    EXPECT_EQ(decoded->counts.cacheBytes, caches);
    EXPECT_TRUE(agreeingRecords(*decoded, 16, 2).has_value());
}

// Processors add up over every mask of a record (1 bit of 0x1, 2 of 0x3), yet the record is still
// one core.
TEST(TopologyRecords, ACoreOverTwoGroupsCountsTheProcessorsOfEach) {
    TopologyRecordBytes records;
    records.processor(0, {{0, 0x1}, {1, 0x3}}).groups({0x1, 0x3});
    const auto decoded = decodeTopologyRecords(records.bytes);
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->logicalProcessors, 3U);
    EXPECT_EQ(decoded->counts.cores, 1U);
}

// The first record, a package, is 48 bytes, so the second starts at byte 48: a cut at 51 leaves 3
// bytes, less than the 8-byte head, and one at 60 leaves 12 against its size of 48.
TEST(TopologyRecords, RecordsThatDoNotHoldTogetherAreNoAnswer) {
    const auto whole = test::twoGroupMachine();
    const struct {
        std::string what;
        std::vector<std::uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"a head cut short", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 51),
         "the topology record at byte 48 is cut short"},
        {"a record past the end", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 60),
         "the topology record at byte 48 gives a size of 48, and 12 bytes are left"},
        {"a size of zero", TopologyRecordBytes().other(7, 0).bytes,
         "the topology record at byte 0 gives a size of 0, and 8 bytes are left"},
        {"a cache record too short", TopologyRecordBytes().other(2, 40).bytes,
         "the topology record at byte 0, relationship 2, has 40 bytes, too few for it"},
        {"a core record too short for its groups",
         [] {
             // One mask makes a 48-byte record; a count of 2 at byte 30 needs 32 + 16 * 2 = 64.
             auto bytes = TopologyRecordBytes().processor(0, {{0, 1}}).bytes;
             bytes[30] = 2; // two group masks in the room of one
             return bytes;
         }(),
         "the topology record at byte 0, relationship 0, has 48 bytes, too few for it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = decodeTopologyRecords(c.bytes);
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error(), c.error);
    }
}

// The records agree only when both their processor count and their group count match the system's;
// 24 and 3 each break one.
TEST(TopologyRecords, RecordsThatMissProcessorsOrGroupsAreNoAnswer) {
    const auto decoded = decodeTopologyRecords(test::twoGroupMachine());
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    const auto fewer = agreeingRecords(*decoded, 24, 2);
    ASSERT_FALSE(fewer.has_value());
    EXPECT_EQ(fewer.error(), "the core records cover 16 logical processors, "
                             "GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) counts 24");
    const auto groups = agreeingRecords(*decoded, 16, 3);
    ASSERT_FALSE(groups.has_value());
    EXPECT_EQ(groups.error(),
              "the group record counts 2 active processor groups, GetActiveProcessorGroupCount 3");
}

} // namespace
} // namespace crosscheck
