/*
 * Tests two helpers kept apart from system calls. countLogicalCPUs counts the set bits of a
 * process affinity mask and calls the supplied system-count function only when the mask was not
 * read or is zero. interpretRegRun turns the exit status and outputs of a reg run into the
 * requested value text or an error.
 */
#include "description/logical_cpu_count.h"
#include "description/reg_output.h"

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
    // 0b1011 has three set bits; an all-ones mask gives 64; a zero mask or an unread one falls
    // back to the callback's 12.
    const Case cases[] = {
        {true, 0b1011, 3, false},
        {true, ~std::uint64_t{0}, 64, false},
        {true, 0, 12, true},
        {false, 0b1011, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Set only by the callback, so each case also checks whether the system count was asked
        // for.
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

TEST(RegRun, FailedRunsCarryTheToolsErrorText) {
    const std::string header = "\r\nHKEY_LOCAL_MACHINE\\X\r\n";
    struct Case {
        RegRun run;
        Result<std::string> value;
    };
    // Exit 0 with the value row yields the value's text. A launch failure keeps its own message as
    // the prefix, even with no usable error output. A nonzero exit leads with the status and adds
    // the error text without its line end. Exit 0 without the row names the missing value.
    const Case cases[] = {
        {{0U, header + "    ~MHz    REG_DWORD    0xd50\r\n\r\n", ""}, std::string("0xd50")},
        {{std::unexpected(Error("no reg")), "", " \r\n"}, std::unexpected(Error("no reg: "))},
        {{1U, "", "ERROR: not found.\r\n"},
         std::unexpected(Error("exit status 1: ERROR: not found."))},
        {{0U, header, ""}, std::unexpected(Error("registry value ~MHz not found"))},
    };
    for (const auto& c : cases) {
        auto got = interpretRegRun(c.run, "~MHz");
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.value);
        } else {
            EXPECT_EQ(got.error().message, c.value.error().message);
        }
    }
}

} // namespace
} // namespace chipsheet
