#include "platform_unit/system_text.h"
#include "windows/windows_system_win.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(SystemLibrary, FindsAProcedureOfASystemLibrary) {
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

} // namespace
} // namespace chipsheet
