/*
 * Checks that Error::wrap puts the cause's message first, then a colon, a space and the new text,
 * and keeps the cause reachable.
 */
#include "common/error.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(ErrorValue, WrapPutsTheCauseFirstAndKeepsIt) {
    Error wrapped = Error::wrap(Error("exit status 1"), "ERROR: denied");
    EXPECT_EQ(wrapped.message, "exit status 1: ERROR: denied");
    ASSERT_NE(wrapped.cause, nullptr);
    EXPECT_EQ(wrapped.cause->message, "exit status 1");
}

} // namespace
} // namespace chipsheet
