#include "platform_unit/system_text.h"
#include "windows/windows_system_win.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace chipsheet {
namespace {

using platform_test::formattedBySystem;

TEST(SystemMessage, IsTheSystemTextWithoutItsLineEnd) {
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_SUCCESS, ERROR_INSUFFICIENT_BUFFER}) {
        const std::string text = systemMessage(code);
        ASSERT_FALSE(formattedBySystem(code).empty()) << code;
        EXPECT_EQ(text, formattedBySystem(code)) << code;
        EXPECT_NE(text.back(), '\n') << code;
        EXPECT_NE(text.back(), '\r') << code;
    }
}

// Wine's own wording, shorter than that of Windows; each ends in CR LF as the system gives it.
TEST(SystemMessage, UnderWineIsWinesWording) {
    if (!platform_test::underWine()) {
        GTEST_SKIP() << "Wine's texts";
    }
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
