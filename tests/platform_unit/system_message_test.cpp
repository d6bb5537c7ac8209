#include "platform/system_message_win.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace chipsheet {
namespace {

// Wine's texts, shorter than those of Windows; each ends in CR LF as the system gives it.
TEST(SystemMessage, IsTheSystemTextWithoutItsLineEnd) {
    EXPECT_EQ(systemMessage(ERROR_FILE_NOT_FOUND), "File not found.");
    EXPECT_EQ(systemMessage(ERROR_SUCCESS), "Success.");
    EXPECT_EQ(systemMessage(ERROR_INSUFFICIENT_BUFFER), "Insufficient buffer.");
}

TEST(SystemMessage, CodeWithoutTextIsNamedByNumber) {
    EXPECT_EQ(systemMessage(0x2000FFFF), "winapi error #536936447");
    EXPECT_EQ(systemMessage(0xFFFFFFFF), "winapi error #4294967295");
}

} // namespace
} // namespace chipsheet
