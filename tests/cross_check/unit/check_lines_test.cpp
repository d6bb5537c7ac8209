/*
 * Unit tests of how check lines are shown and summed up: how values and labels are escaped, the
 * text of one comparison or skip, the line that names an unchecked row, the closing summary and
 * the exit status. A CheckLine is built here as the row, the report's shown value, the source, the
 * source's shown value, the verdict, a note and, where given, a coverage. The same lines feed
 * uncheckedRows, summaryLine and exitStatus, so these tests also pin down how those three agree.
 */
#include "check_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crosscheck {
namespace {

TEST(CheckLines, ValuesStayOnOneLine) {
    EXPECT_EQ(shownValue(std::nullopt), "no row");
    EXPECT_EQ(shownValue(""), "\"\"");
    EXPECT_EQ(shownValue("a \"b\" c\\d"), "\"a \\\"b\\\" c\\\\d\"");
    // Built with an explicit length of 11 so the embedded NUL stays in the string. CR, LF, TAB,
    // DEL, ESC and NUL come out as upper-case \xHH, while the printable "[2J" after ESC stays as
    // it is.
    EXPECT_EQ(shownValue(std::string("x\r\n\t\x7F\x1B[2J\0y", 11)),
              "\"x\\x0D\\x0A\\x09\\x7F\\x1B[2J\\x00y\"");
    // From 0x80 up every byte is escaped: a byte order mark, U+009B (a terminal's CSI), bytes
    // that are no UTF-8, and letters alike.
    EXPECT_EQ(shownValue("\xEF\xBB\xBF"
                         "a\xC2\x9B"
                         "2J\xFF"
                         "Gr\xC3\xB6"
                         "\x80"),
              "\"\\xEF\\xBB\\xBFa\\xC2\\x9B2J\\xFFGr\\xC3\\xB6\\x80\"");
}

TEST(CheckLines, LabelsAreShownEscapedAsValuesAre) {
    const std::string label = "\xEF\xBB\xBF"
                              "Boost\x1B[2J\xC2\x9B";
    const std::string shown = "\\xEF\\xBB\\xBFBoost\\x1B[2J\\xC2\\x9B";
    EXPECT_EQ(shownLabel(label), shown);
    // The first line is a comparison that differs and the second a skip. Their texts show that the
    // verdict follows the source's value, and that a skip drops both values and puts its note in
    // parentheses.
    const std::vector<CheckLine> lines = {
        {label, "\"on\"", "the rows a report has", "no row", Verdict::differs, {}},
        {label, {}, "WMI", {}, Verdict::skipped, "error 5"},
    };
    EXPECT_EQ(formatLine(lines[0]), shown + ": \"on\"; the rows a report has: no row; differs");
    EXPECT_EQ(formatLine(lines[1]), shown + ": WMI: skipped (error 5)");
    const std::vector<UncheckedRow> unchecked = {{label, "no source compares it"}};
    EXPECT_EQ(formatUnchecked(unchecked[0]),
              shown + ": unchecked, no source that answered agrees: no source compares it");
    // Counts go by line verdict, here one differs and one skipped. The differing rows and the
    // unchecked rows are both named by the escaped label.
    EXPECT_EQ(summaryLine(lines, unchecked),
              "0 same, 1 differ, 0 known differences, 0 for information, 1 skipped; rows that "
              "differ: " +
                  shown + "; rows unchecked: " + shown);
}

TEST(CheckLines, EachLineNamesRowValuesSourceAndVerdict) {
    const struct {
        CheckLine line;
        std::string text;
    } cases[] = {
        {{"CPU family", "\"6\"", "registry Identifier", "\"6\"", Verdict::same, {}},
         "CPU family: \"6\"; registry Identifier: \"6\"; same"},
        {{"L4 cache", "\"1.0 MiB\"", "cache records", "no row", Verdict::differs, {}},
         "L4 cache: \"1.0 MiB\"; cache records: no row; differs"},
        {{"Flags", "\"a\"", "CPUID", "\"b\"", Verdict::knownDifference, "under x64 emulation"},
         "Flags: \"a\"; CPUID: \"b\"; known difference (under x64 emulation)"},
        {{"CPU(s)", {}, "WMI", {}, Verdict::skipped, "2 of 8"}, "CPU(s): WMI: skipped (2 of 8)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatLine(c.line), c.text);
    }
}

TEST(CheckLines, SummaryNamesEachDifferingRowOnceAndSetsTheStatus) {
    std::vector<CheckLine> lines = {
        {"CPU(s)", "", "", "", Verdict::same, {}},
        {"Model", "", "", "", Verdict::knownDifference, {}},
        {"Core(s)", "", "", "", Verdict::informationDiffers, {}},
        {"NUMA node(s)", "", "", "", Verdict::skipped, {}},
    };
    const std::vector<std::string> rows = {"CPU(s)"};
    // With nothing differing and nothing unchecked the status is 0. Known differences,
    // information-only lines and skips do not count against the run.
    EXPECT_EQ(summaryLine(lines, {}), "1 same, 0 differ, 1 known differences, 1 for information, "
                                      "1 skipped; no row differs; every row checked");
    EXPECT_EQ(exitStatus(lines, {}), 0);
    // Only CPU(s) has a same line, so every other row the lines name is unchecked, even though
    // rows lists just CPU(s). This alone makes the status 3.
    const auto unchecked = uncheckedRows(rows, lines);
    EXPECT_EQ(summaryLine(lines, unchecked),
              "1 same, 0 differ, 1 known differences, 1 for information, 1 skipped; no row "
              "differs; rows unchecked: Model, Core(s), NUMA node(s)");
    EXPECT_EQ(exitStatus(lines, unchecked), 3);
    lines.push_back({"Flags", "", "", "", Verdict::differs, {}});
    lines.push_back({"L2 cache", "", "", "", Verdict::differs, {}});
    // Flags differs on two lines, so the count says 3 differ, counted by lines, while the summary
    // names Flags only once. A differing row makes the status 1, which wins over the 3 for
    // unchecked rows.
    lines.push_back({"Flags", "", "", "", Verdict::differs, {}});
    EXPECT_EQ(summaryLine(lines, unchecked),
              "1 same, 3 differ, 1 known differences, 1 for information, 1 skipped; rows that "
              "differ: Flags, L2 cache; rows unchecked: Model, Core(s), NUMA node(s)");
    EXPECT_EQ(exitStatus(lines, unchecked), 1);
}

TEST(CheckLines, ARowIsCheckedWhenAnAnsweringSourceAgreesAndNoneDiffers) {
    const std::vector<CheckLine> lines = {
        {"CPU(s)", "", "WMI", "", Verdict::skipped, "error 5"},
        {"CPU(s)", "", "affinity", "", Verdict::same, {}},
        {"Model", "", "registry", "", Verdict::same, {}},
        {"Model", "", "CPUID", "", Verdict::knownDifference, "under x64 emulation"},
        {"Core(s)", "", "SMBIOS", "", Verdict::informationSame, "firmware"},
        {"Hypervisor", "", "CPUID", "", Verdict::same, {}}, // no row, and rightly so
        {"NUMA node(s)", "", "records", "", Verdict::skipped, "error 87"},
    };
    // CPU(s) counts as checked because affinity agrees, although WMI skipped. Model counts as
    // checked because the registry agrees beside a known difference. Core(s) does not, as an
    // information-only match checks nothing. Hypervisor has a same line but is absent from rows,
    // so it never appears as unchecked.
    const std::vector<std::string> rows = {"CPU(s)", "Model", "Core(s)", "L2 cache"};
    const auto unchecked = uncheckedRows(rows, lines);
    // The unchecked list takes the given rows in their order first, then the rows that only the
    // lines name: Core(s), L2 cache, then NUMA node(s).
    ASSERT_EQ(unchecked.size(), 3U);
    EXPECT_EQ(formatUnchecked(unchecked[0]),
              "Core(s): unchecked, no source that answered agrees: SMBIOS: same (information "
              "only) (firmware)");
    EXPECT_EQ(formatUnchecked(unchecked[1]),
              "L2 cache: unchecked, no source that answered agrees: no source compares it");
    // A row the report lacks, whose source did not answer, is unchecked as well.
    EXPECT_EQ(formatUnchecked(unchecked[2]),
              "NUMA node(s): unchecked, no source that answered agrees: records: skipped (error "
              "87)");
}

TEST(CheckLines, OnlyAComparisonOfTheWholeRowChecksIt) {
    // Names that Windows confirms one by one leave the rest of the row unvouched for; a name that
    // differs makes the row differ.
    const std::vector<CheckLine> lines = {
        {"Flags", "", "CPUID", "", Verdict::knownDifference, "under x64 emulation"},
        {"Flags", "", "IsProcessorFeaturePresent(10)", "", Verdict::same, {}, Coverage::oneName},
        {"Model", "", "registry", "", Verdict::same, {}, Coverage::oneName},
        {"Stepping", "", "registry", "", Verdict::same, {}, Coverage::oneName},
        {"Stepping", "", "table", "", Verdict::differs, {}, Coverage::oneName},
    };
    // Each same line here covers one name only, so Flags and Model stay unchecked. Stepping
    // differs on one of its one-name lines, so it counts as differing rather than unchecked.
    const auto unchecked = uncheckedRows({"Flags", "Model", "Stepping"}, lines);
    ASSERT_EQ(unchecked.size(), 2U);
    EXPECT_EQ(formatUnchecked(unchecked[0]),
              "Flags: unchecked, no source that answered agrees: CPUID: known difference (under "
              "x64 emulation); IsProcessorFeaturePresent(10): same (one name of the row)");
    EXPECT_EQ(unchecked[1].row, "Model");
    EXPECT_EQ(exitStatus(lines, unchecked), 1);
    // The third argument lists the partly checked rows with their note. With no unchecked rows the
    // summary ends with "every other row checked", and the three one-name same lines still count
    // as 3 same.
    EXPECT_EQ(summaryLine(lines, {}, {{"Flags", "under x64 emulation, 1 of 9 names"}}),
              "3 same, 1 differ, 1 known differences, 0 for information, 0 skipped; rows that "
              "differ: Stepping; Flags: partly checked under x64 emulation, 1 of 9 names; every "
              "other row checked");
}

} // namespace
} // namespace crosscheck
