/*
 * Checks that the logical CPU count is the number of set bits in a read, non-zero affinity mask,
 * and otherwise the value the callback returns, which is asked for only in that case.
 */
#include "description/logical_cpu_count.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(LogicalCPUCount, MaskBitsElseTheSystemCountAskedOnlyThen) {
    struct Case {
        bool read;
        std::uint64_t mask;
        std::int64_t count;
        bool asked;
    };
    const Case cases[] = {
        {true, 0b1011, 3, false},
        {true, ~std::uint64_t{0}, 64, false},
        {true, 0, 12, true},
        {false, 0b1011, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Reset for each case so that a call from an earlier case cannot satisfy this case's
        // check.
        bool asked = false;
        EXPECT_EQ(countLogicalCPUs(ProcessAffinity{c.read, c.mask, 0},
                                   [&asked] {
                                       asked = true;
                                       return std::uint32_t{12};
                                   }),
                  c.count);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
} // namespace chipsheet
