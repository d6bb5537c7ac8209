/*
 * Tests the file name given to a dump written under a default name, and the text shown once a dump
 * is saved.
 */
#include "dump_command/double_click.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

// The cases show a four-digit zero-padded year, two-digit fields and the time as hhmmss. Each of
// <>:"/\|?*, tab and \x1f becomes an underscore, an empty computer name becomes 'unknown', and a
// non-ASCII letter is kept.
TEST(DefaultDumpFileName, NamesTheComputerAndTheTimeInAFileNameWindowsAccepts) {
    const struct {
        std::wstring computer;
        LocalDateTime when;
        std::wstring expected;
    } cases[] = {
        {L"DESKTOP-7Q2", {2026, 12, 17, 6, 5, 9}, L"chipsheet-DESKTOP-7Q2-2026-12-17-060509.dump"},
        {L"PC", {2027, 1, 2, 23, 59, 58}, L"chipsheet-PC-2027-01-02-235958.dump"},
        {L"PC", {987, 1, 2, 0, 0, 0}, L"chipsheet-PC-0987-01-02-000000.dump"},
        // Names that no file name may hold as they are.
        {L"a<b>c:d\"e/f\\g|h?i*j",
         {2026, 1, 1, 0, 0, 0},
         L"chipsheet-a_b_c_d_e_f_g_h_i_j-2026-01-01-000000.dump"},
        {L"tab\there\x1f", {2026, 1, 1, 0, 0, 0}, L"chipsheet-tab_here_-2026-01-01-000000.dump"},
        {L"", {2026, 1, 1, 0, 0, 0}, L"chipsheet-unknown-2026-01-01-000000.dump"},
        {L"Z\u00dcRICH", {2026, 1, 1, 0, 0, 0}, L"chipsheet-Z\u00dcRICH-2026-01-01-000000.dump"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaultDumpFileName(c.computer, c.when), c.expected);
    }
}

TEST(SavedDumpInstructions, ShowTheFullPathOnALineOfItsOwn) {
    const std::string text = savedDumpInstructions("C:\\Users\\z\\chipsheet-PC.dump");
    // The path must stand on its own line, indented by four spaces, and the whole text must end
    // with a newline.
    EXPECT_NE(text.find("\n    C:\\Users\\z\\chipsheet-PC.dump\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with('\n')) << text;
}

} // namespace
} // namespace chipsheet
