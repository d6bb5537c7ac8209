/*
 * Checks findSystemProcedure and systemMessage against what Windows itself answers. A found
 * procedure has the same address GetProcAddress gives. A missing procedure or library gives a
 * message that names it, followed by the system's own text. systemMessage returns that text
 * without its line end, or a numbered fallback for codes that have no text.
 */
#include "platform_unit/system_text.h"
#include "windows/windows_system_win.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(SystemLibrary, FindsAProcedureOfASystemLibrary) {
    // kernel32.dll is loaded in every Windows process, so the module handle taken next to the call
    // must give the very same address.
    auto entry = findSystemProcedure("kernel32.dll", "GetLogicalProcessorInformationEx");
    ASSERT_TRUE(entry) << entry.error().message;
    EXPECT_EQ(*entry, GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                     "GetLogicalProcessorInformationEx"));
}

TEST(SystemLibrary, MissingProcedureNamesItAndTheLibraryWithTheSystemText) {
    auto entry = findSystemProcedure("kernel32.dll", "NoSuchProcedureInChipsheet");
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().message,
              "Failed to find NoSuchProcedureInChipsheet procedure in kernel32.dll: " +
                  platform_test::formattedBySystem(ERROR_PROC_NOT_FOUND));
}

TEST(SystemLibrary, MissingLibraryNamesItWithTheSystemText) {
    auto entry = findSystemProcedure("no_such_chipsheet_library.dll", "Anything");
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().message, "Failed to load no_such_chipsheet_library.dll: " +
                                         platform_test::formattedBySystem(ERROR_MOD_NOT_FOUND));
}

using platform_test::formattedBySystem;

TEST(SystemMessage, IsTheSystemTextWithoutItsLineEnd) {
    // ERROR_SUCCESS is among the codes, which shows that code zero also gets the system's text and
    // not an empty string.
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
    // Codes are printed as unsigned decimal: 0x2000FFFF is 536936447, and 0xFFFFFFFF is 4294967295
    // rather than -1.
    EXPECT_EQ(systemMessage(0x2000FFFF), "winapi error #536936447");
    EXPECT_EQ(systemMessage(0xFFFFFFFF), "winapi error #4294967295");
}

} // namespace
} // namespace chipsheet
