/*
 * Checks the Windows side of the tool search against the live system. Environment lookups must
 * tell an empty variable from an undefined one and return a long value whole. File checks must
 * tell files from directories and compare files by identity rather than by the spelling of their
 * paths.
 */
#include "tools/tool_search_system_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace chipsheet {
namespace {

TEST(WindowsToolSearchSystem, TellsAnEmptyVariableFromAnUndefinedOne) {
    const auto system = windowsToolSearchSystem();
    const std::wstring longValue(1000, L'x');
    ASSERT_NE(SetEnvironmentVariableW(L"CHIPSHEET_TEST_EMPTY", L""), 0);
    ASSERT_NE(SetEnvironmentVariableW(L"CHIPSHEET_TEST_LONG", longValue.c_str()), 0);
    // Removed first so that the name is undefined whatever environment the test process inherited.
    SetEnvironmentVariableW(L"CHIPSHEET_TEST_UNDEFINED", nullptr);

    // An empty value comes back as an empty string and an undefined one as nullopt, so callers can
    // tell the two apart.
    EXPECT_EQ(system.environment(L"CHIPSHEET_TEST_EMPTY"), std::optional<std::wstring>(L""));
    EXPECT_EQ(system.environment(L"CHIPSHEET_TEST_UNDEFINED"), std::nullopt);
    // The lower-case name finds the upper-case variable, and all 1000 characters must come back.
    EXPECT_EQ(system.environment(L"chipsheet_test_long"), std::optional(longValue));

    SetEnvironmentVariableW(L"CHIPSHEET_TEST_EMPTY", nullptr);
    SetEnvironmentVariableW(L"CHIPSHEET_TEST_LONG", nullptr);
}

TEST(WindowsToolSearchSystem, ComparesFilesByIdentity) {
    const auto system = windowsToolSearchSystem();
    wchar_t directory[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryW(directory, MAX_PATH), 0U);
    const std::wstring system32 = directory;
    const std::wstring reg = system32 + L"\\reg.exe";

    EXPECT_TRUE(system.isFile(reg));
    // A directory that exists is still not a file.
    EXPECT_FALSE(system.isFile(system32));
    EXPECT_FALSE(system.isFile(system32 + L"\\no such file.exe"));

    // The "." step and the upper-case name differ from reg's path as text but name the same file.
    EXPECT_TRUE(system.sameFile(reg, system32 + L"\\.\\REG.EXE"));
    EXPECT_FALSE(system.sameFile(reg, system32 + L"\\cmd.exe"));
    EXPECT_FALSE(system.sameFile(reg, system32 + L"\\no such file.exe"));

    // A path relative to the current directory names the same file as its full path.
    wchar_t current[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0U);
    ASSERT_NE(SetCurrentDirectoryW(system32.c_str()), 0);
    EXPECT_TRUE(system.sameFile(L"reg.exe", reg));
    EXPECT_FALSE(system.sameFile(L"cmd.exe", reg));
    // Restores the current directory so that later tests see the one they started in.
    SetCurrentDirectoryW(current);
}

} // namespace
} // namespace chipsheet
