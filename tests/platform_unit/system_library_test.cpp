#include "platform/system_library_win.h"
#include "platform/system_message_win.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(SystemLibrary, FindsAProcedureOfASystemLibrary) {
    auto entry = findSystemProcedure("kernel32.dll", "GetLogicalProcessorInformationEx");
    ASSERT_TRUE(entry) << entry.error().message;
    EXPECT_EQ(*entry, GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                     "GetLogicalProcessorInformationEx"));
}

// The system texts are Wine's, which are shorter than those of Windows.
TEST(SystemLibrary, MissingProcedureNamesItAndTheLibraryWithTheSystemText) {
    auto entry = findSystemProcedure("kernel32.dll", "NoSuchProcedureInChipsheet");
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().message, "Failed to find NoSuchProcedureInChipsheet procedure in "
                                     "kernel32.dll: Procedure not found.");
}

TEST(SystemLibrary, MissingLibraryNamesItWithTheSystemText) {
    auto entry = findSystemProcedure("no_such_chipsheet_library.dll", "Anything");
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().message, "Failed to load no_such_chipsheet_library.dll: "
                                     "Module not found.");
}

} // namespace
} // namespace chipsheet
