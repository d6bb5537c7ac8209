/*
 * Checks desktopFolder against the live system: the folder it gives must be a full path and must
 * exist as a directory.
 */
#include "dump_command/desktop_folder_win.h"

#include "text/path_characters.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(DesktopFolder, IsAFolderThatExistsUnderAFullPath) {
    const auto folder = desktopFolder();
    ASSERT_TRUE(folder) << folder.error().message;
    // A full path here either begins at a drive root or opens with two backslashes, as a network
    // share path does.
    EXPECT_TRUE(startsWithDriveRoot(*folder) || folder->starts_with(L"\\\\"));
    const DWORD attributes = GetFileAttributesW(folder->c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0U);
}

} // namespace
} // namespace chipsheet
