/*
 * Checks findSystemProcedure against the loader. A procedure it finds in kernel32.dll must be the
 * very address GetProcAddress gives, and each failure names what was sought followed by the
 * system's text for the code, whether the procedure or the library is missing.
 */
#include "windows/system_library_win.h"
#include "windows/system_message_win.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(SystemLibrary, FindsAProcedureOfASystemLibrary) {
    auto entry = findSystemProcedure("kernel32.dll", "GetLogicalProcessorInformationEx");
    ASSERT_TRUE(entry) << entry.error().message;
    // GetModuleHandleW finds kernel32.dll without loading it, since every process already has it
    // loaded; the two addresses must then be equal.
    EXPECT_EQ(*entry, GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                     "GetLogicalProcessorInformationEx"));
}

TEST(SystemLibrary, MissingProcedureNamesItAndTheLibraryWithTheSystemText) {
    auto entry = findSystemProcedure("kernel32.dll", "NoSuchProcedureInChipsheet");
    ASSERT_FALSE(entry);
    // A missing procedure names both the procedure and the library, followed by the text for
    // ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(entry.error().message,
              "Failed to find NoSuchProcedureInChipsheet procedure in kernel32.dll: " +
                  systemMessage(ERROR_PROC_NOT_FOUND));
}

TEST(SystemLibrary, MissingLibraryNamesItWithTheSystemText) {
    auto entry = findSystemProcedure("no_such_chipsheet_library.dll", "Anything");
    ASSERT_FALSE(entry);
    // A library that cannot be loaded ends with the text for ERROR_MOD_NOT_FOUND, and no procedure
    // is named.
    EXPECT_EQ(entry.error().message, "Failed to load no_such_chipsheet_library.dll: " +
                                         systemMessage(ERROR_MOD_NOT_FOUND));
}

} // namespace
} // namespace chipsheet
