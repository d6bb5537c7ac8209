/*
 * Checks parseReport, which reads "Label:" rows whose values start at a fixed column and keeps
 * them in order, duplicates included. On failure it returns a sentence saying why the text is no
 * report. The tests cover value extraction, label width in characters rather than bytes, and each
 * rejection message, including how control and non-ASCII bytes are escaped in the quoted line.
 */
#include "report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crosscheck {
namespace {

// "Architecture:" is 13 characters plus 8 spaces, so values start at character 21. A 22-character
// label takes one separating space instead. An empty value is allowed when the line reaches the
// column.
TEST(ReportText, ReadsRowsAtTheirColumnWithTheValueAsWritten) {
    const auto report = parseReport("Architecture:        amd64\n"
                                    "Thread(s) per core:  2\n"
                                    "Architecture:        \n"
                                    "A label of twenty-one: v\n"
                                    "Model name:           two  spaces\r\n");
    // ASSERT stops the test before the result is used when there is no value, and prints the
    // reason.
    ASSERT_TRUE(report.has_value()) << report.error();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Architecture", "amd64"},
        {"Thread(s) per core", "2"},
        {"Architecture", ""},
        {"A label of twenty-one", "v"},
        // The value starts at its column: a space there and a carriage return are its own.
        {"Model name", " two  spaces\r"},
    };
    ASSERT_EQ(report->rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report->rows[i].label, expected[i].first);
        EXPECT_EQ(report->rows[i].value, expected[i].second);
    }
    // value gives the first matching row, count counts repeats, and an absent label gives nullopt.
    EXPECT_EQ(report->value("Architecture"), "amd64");
    EXPECT_EQ(report->count("Architecture"), 2U);
    EXPECT_EQ(report->value("Flags"), std::nullopt);
}

TEST(ReportText, CountsALabelsWidthInCharacters) {
    // "Größe:" is six characters in eight bytes: fourteen fill spaces, then the separating one.
    const auto report = parseReport("Gr\xC3\xB6\xC3\x9F"
                                    "e:" +
                                    std::string(15, ' ') + "1\n");
    ASSERT_TRUE(report.has_value()) << report.error();
    // Counting bytes would put the column two further along and the row would be rejected.
    EXPECT_EQ(report->rows.at(0).value, "1");
}

// The failure line is quoted only to its first 60 characters, followed by "...". A line that ends
// short of the value column, like the "CPU(s):" lines, is no row.
TEST(ReportText, TellsWhyATextIsNoReport) {
    const struct {
        std::string text;
        std::string why;
    } cases[] = {
        {"", "it is empty"},
        {"failed to collect CPU info: The parameter is incorrect. (error 87)\n",
         "it is chipsheet's failure line 'failed to collect CPU info: The parameter is "
         "incorrect. (err'..."},
        {"Architecture:        amd64", "its last line has no line feed, so it was cut short"},
        {"Architecture:        amd64\n\n", "line 2 is not a row: ''"},
        {"Architecture:        amd64\nno colon here\n", "line 2 is not a row: 'no colon here'"},
        {"CPU(s): 8\n", "line 1 is not a row: 'CPU(s): 8'"},
        {"CPU(s):\t\t     8\n", "line 1 is not a row: 'CPU(s):\\x09\\x09     8'"},
        {"\xEF\xBB\xBFno row\xC2\x9B[2J\n",
         "line 1 is not a row: '\\xEF\\xBB\\xBFno row\\xC2\\x9B[2J'"},
        {"CPU(s):             \n", "line 1 is not a row: 'CPU(s):             '"},
        {" CPU(s):             8\n", "line 1 is not a row: ' CPU(s):             8'"},
        {":                   8\n", "line 1 is not a row: ':                   8'"},
    };
    // Tabs and bytes at or above 0x80 are quoted as \xHH, one per byte, while printable ASCII
    // stays as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto report = parseReport(c.text);
        // ASSERT keeps error() from running on a result that holds a value.
        ASSERT_FALSE(report.has_value());
        EXPECT_EQ(report.error(), c.why);
    }
}

} // namespace
} // namespace crosscheck
