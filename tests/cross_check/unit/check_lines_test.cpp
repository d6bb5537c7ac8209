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
    EXPECT_EQ(shownValue(std::string("x\r\n\t\x7F\x1B[2J\0y", 11)),
              "\"x\\x0D\\x0A\\x09\\x7F\\x1B[2J\\x00y\"");
    EXPECT_EQ(shownValue("Gr\xC3\xB6\xC3\x9F"
                         "e"),
              "\"Gr\xC3\xB6\xC3\x9F"
              "e\"");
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
    EXPECT_EQ(summaryLine(lines), "1 same, 0 differ, 1 known differences, 1 for information, 1 "
                                  "skipped; no row differs");
    EXPECT_EQ(exitStatus(lines), 0);
    lines.push_back({"Flags", "", "", "", Verdict::differs, {}});
    lines.push_back({"L2 cache", "", "", "", Verdict::differs, {}});
    lines.push_back({"Flags", "", "", "", Verdict::differs, {}});
    EXPECT_EQ(summaryLine(lines), "1 same, 3 differ, 1 known differences, 1 for information, 1 "
                                  "skipped; rows that differ: Flags, L2 cache");
    EXPECT_EQ(exitStatus(lines), 1);
}

} // namespace
} // namespace crosscheck
