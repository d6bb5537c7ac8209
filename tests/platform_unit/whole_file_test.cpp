/*
 * Tests writeWholeFile and diskFileTarget against real files, each test in a fresh temporary
 * folder. writeWholeFile takes a target path and bytes. It either leaves the target holding
 * exactly those bytes, or fails with the system's message and code while the old target stays as
 * it was. diskFileTarget turns a path into a full path, or refuses a device or a folder with a
 * fixed reason. After each write the fixture's names() check shows that the folder holds only the
 * target and no second file.
 */
#include "dump_command/whole_file_win.h"

#include "windows/system_message_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with all it holds.
class WholeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs, and the tests of one run, from
        // sharing a folder.
        folder_ = fs::temp_directory_path() /
                  ("chipsheet-whole-file-" + std::to_string(GetCurrentProcessId()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name by a run that stopped before its TearDown, so
        // each test starts from an empty folder.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::wstring pathOf(const std::wstring& name) const { return (folder_ / name).wstring(); }

    // Lists only the folder's direct entries, by file name, in the iterator's order; the tests
    // compare the list with one name or with none.
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            found.push_back(entry.path().filename().wstring());
        }
        return found;
    }

    static std::string contentOf(const std::wstring& path) {
        std::ifstream in(fs::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void put(const std::wstring& path, const std::string& bytes) {
        // Binary mode writes the bytes as given, so the old content the tests set up has exactly
        // the length written here.
        std::ofstream(fs::path(path), std::ios::binary) << bytes;
    }

    fs::path folder_;
};

TEST_F(WholeFile, WritesTheBytesUnchanged) {
    // Line ends, a NUL and a byte beyond ASCII pass as they are: no text mode on the way.
    const std::string bytes("a\nb\r\n\0\xff\x1a end\n", 13);
    const std::wstring target = pathOf(L"m.dump");
    ASSERT_TRUE(writeWholeFile(target, bytes));
    EXPECT_EQ(contentOf(target), bytes);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"m.dump"});
}

TEST_F(WholeFile, ReplacesAnExistingFile) {
    const std::wstring target = pathOf(L"m.dump");
    put(target, "an older and longer dump\n");
    // The new content is shorter than the old, so equal content shows the target was truncated or
    // replaced, not overwritten from its start.
    ASSERT_TRUE(writeWholeFile(target, "new\n"));
    EXPECT_EQ(contentOf(target), "new\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"m.dump"});
}

TEST_F(WholeFile, AFailedMoveLeavesTheTargetAndRemovesTheNewFile) {
    // The new file is written in full before the target, held open without leave to delete
    // it, refuses to be replaced.
    const std::wstring target = pathOf(L"m.dump");
    put(target, "kept\n");
    // Sharing only reading, and not deleting, makes this handle block any replacement of the
    // target while it stays open.
    const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto written = writeWholeFile(target, "new\n");
    // Closed before any assertion, so a failing one cannot leave the handle open and keep TearDown
    // from removing the folder.
    CloseHandle(held);
    ASSERT_FALSE(written);
    const std::string& reason = written.error().message;
    EXPECT_TRUE(reason == systemMessage(ERROR_SHARING_VIOLATION) ||
                reason == systemMessage(ERROR_ACCESS_DENIED))
        << reason;
    // The code comes with the text, so that a caller can tell the kind of failure.
    const DWORD code = reason == systemMessage(ERROR_SHARING_VIOLATION) ? ERROR_SHARING_VIOLATION
                                                                        : ERROR_ACCESS_DENIED;
    EXPECT_EQ(written.error().systemCode, std::uint32_t{code});
    EXPECT_EQ(contentOf(target), "kept\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"m.dump"});
}

TEST_F(WholeFile, AMissingFolderIsTheSystemsError) {
    // The subfolder does not exist, so the target cannot be created; names() being empty shows
    // nothing was made in the test's folder either.
    const auto written = writeWholeFile(pathOf(L"missing\\m.dump"), "new\n");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, systemMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(written.error().systemCode, std::uint32_t{ERROR_PATH_NOT_FOUND});
    EXPECT_TRUE(names().empty());
}

TEST_F(WholeFile, OnlyAFileOnADiskIsATarget) {
    const struct {
        std::wstring path;
        std::string refusal;
    } refused[] = {
        {L"NUL", "it is a device, not a file on a disk"},
        {L"com1", "it is a device, not a file on a disk"},
        {L"\\\\.\\pipe\\chipsheet", "it is a device, not a file on a disk"},
        {folder_.wstring(), "it is a folder, not a file"},
        {pathOf(L"sub\\"), "it is a folder, not a file"},
    };
    // If diskFileTarget wrongly accepts a path, the path it returned is printed with the failure.
    for (const auto& c : refused) {
        const auto target = diskFileTarget(c.path);
        ASSERT_FALSE(target) << *target;
        EXPECT_EQ(target.error().message, c.refusal);
    }
    // sub does not exist, yet the result is the folded full path, so a target's folders need not
    // exist for it to be accepted.
    const auto target = diskFileTarget(pathOf(L"sub\\..\\m.dump"));
    ASSERT_TRUE(target) << target.error().message;
    EXPECT_EQ(*target, pathOf(L"m.dump"));
}

} // namespace
} // namespace chipsheet
