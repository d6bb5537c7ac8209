#include "dump_command/dump_target.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

// Converts unit by unit, which keeps ASCII paths readable; it serves only to label failing cases.
std::string narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

// The full paths as GetFullPathNameW gives them for what a user may type.
TEST(ClassifyFullPath, RefusesDevicesAndFolders) {
    const struct {
        std::wstring fullPath;
        TargetKind expected;
    } cases[] = {
        {L"C:\\Users\\z\\machine.dump", TargetKind::diskFile},
        {L"Z:\\tmp\\m", TargetKind::diskFile},
        {L"\\\\server\\share\\m.dump", TargetKind::diskFile},
        {L"\\\\?\\C:\\very\\long\\m.dump", TargetKind::diskFile},
        {L"\\\\?\\UNC\\server\\share\\m.dump", TargetKind::diskFile},
        {L"\\\\?\\unc\\server\\share\\m.dump", TargetKind::diskFile},
        {L"\\\\.\\C:\\m.dump", TargetKind::diskFile},
        // "NUL", "com1.", "C:\x\nul.txt" and "aux " all resolve to the device itself.
        {L"\\\\.\\NUL", TargetKind::device},
        {L"\\\\.\\COM1", TargetKind::device},
        {L"\\\\.\\aux", TargetKind::device},
        {L"\\\\.\\CONIN$", TargetKind::device},
        {L"\\\\.\\pipe\\name", TargetKind::device},
        {L"\\\\.\\PhysicalDrive0", TargetKind::device},
        {L"\\\\?\\GLOBALROOT\\Device\\Null", TargetKind::device},
        {L"\\\\.\\C:", TargetKind::device},
        {L"\\\\.\\UNC\\server\\share\\m.dump", TargetKind::device},
        {L"C:\\", TargetKind::folder},
        {L"C:\\Users\\z\\", TargetKind::folder},
        {L"\\\\?\\C:\\", TargetKind::folder},
        {L"", TargetKind::folder},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classifyFullPath(c.fullPath), c.expected) << narrow(c.fullPath);
    }
}

TEST(TemporaryPathBeside, LiesInTheTargetsFolder) {
    // The file name is dropped and the number is written as eight lowercase hex digits, so 7
    // becomes chipsheet-dump-00000007.tmp.
    EXPECT_EQ(temporaryPathBeside(L"C:\\Users\\z\\machine.dump", 0x1234abcd),
              L"C:\\Users\\z\\chipsheet-dump-1234abcd.tmp");
    EXPECT_EQ(temporaryPathBeside(L"\\\\server\\share\\m.dump", 7),
              L"\\\\server\\share\\chipsheet-dump-00000007.tmp");
    EXPECT_EQ(temporaryPathBeside(L"C:\\m.dump", 0xffffffff), L"C:\\chipsheet-dump-ffffffff.tmp");
    EXPECT_NE(temporaryPathBeside(L"C:\\m.dump", 1), temporaryPathBeside(L"C:\\m.dump", 2));
}

TEST(SystemPathOf, NamesEachKindOfDiskFileAsTheSystemDoes) {
    const struct {
        std::wstring_view fullPath;
        std::wstring_view expected;
    } cases[] = {
        {L"C:\\Users\\z\\machine.dump", L"\\??\\C:\\Users\\z\\machine.dump"},
        {L"\\\\server\\share\\m.dump", L"\\??\\UNC\\server\\share\\m.dump"},
        {L"\\\\?\\C:\\very\\long\\m.dump", L"\\??\\C:\\very\\long\\m.dump"},
        {L"\\\\?\\UNC\\server\\share\\m.dump", L"\\??\\UNC\\server\\share\\m.dump"},
        {L"\\\\.\\C:\\m.dump", L"\\??\\C:\\m.dump"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(systemPathOf(c.fullPath), c.expected) << narrow(c.fullPath);
    }
}

} // namespace
} // namespace chipsheet
