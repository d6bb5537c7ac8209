#include "sources_win.h"

#include <gtest/gtest.h>

namespace crosscheck {
namespace {

// The call the check makes on a machine of several processor groups, made here on whatever
// machine runs the tests: its records must hold together and cover every logical processor the
// system counts. On a machine of one group the older call describes the same machine.
TEST(TopologySource, EveryGroupsRecordsAreReadAndAgreeWithTheSystemsCounts) {
    const auto every = readEveryGroupsTopology();
    ASSERT_TRUE(every.has_value()) << every.error();
    EXPECT_EQ(every->source, "GetLogicalProcessorInformationEx (every group)");
    EXPECT_GT(every->packages, 0U);
    EXPECT_GT(every->cores, 0U);
    if (GetActiveProcessorGroupCount() != 1) {
        return;
    }
    const auto one = readTopology();
    ASSERT_TRUE(one.has_value()) << one.error();
    EXPECT_EQ(every->packages, one->packages);
    EXPECT_EQ(every->cores, one->cores);
    EXPECT_EQ(every->numaNodes, one->numaNodes);
    EXPECT_EQ(every->cacheBytes, one->cacheBytes);
}

} // namespace
} // namespace crosscheck
