#include "machine_dump/machine_dump.h"
#include "out_of_memory/allocation_limit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace chipsheet {
namespace {

TEST(DumpReader, RunningOutOfMemoryIsTheDumpsFault) {
    // One note larger than any allocation may be, in a buffer allocated before the limit.
    constexpr std::size_t largestAllocation = std::size_t{16} << 20;
    const std::string text =
        "chipsheet-dump 1\nnote " + std::string(largestAllocation + 1, 'x') + "\nend\n";

    const AllocationLimit limit(largestAllocation);
    const auto dump = readDump(text);
    ASSERT_FALSE(dump);
    EXPECT_EQ(dump.error().message, "dump: there is not memory enough to hold it (" +
                                        std::to_string(text.size()) + " bytes)");
}

} // namespace
} // namespace chipsheet
