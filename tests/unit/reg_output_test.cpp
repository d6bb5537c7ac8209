/*
 * Checks parseRegOutput, which finds the first line whose first field is exactly the value name,
 * in its case. It returns the fields after the type joined by single spaces, and otherwise fails
 * with "registry value <name> not found". interpretRegRun applies it to a ToolRun only when the
 * run started and exited with 0. Otherwise it returns an error that carries the run's failure and
 * the tool's error output.
 */
#include "description/reg_output.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

// What "reg query ... /v <name>" prints: a blank line, the key, the value line, a blank line.
std::string regOutput(const std::string& valueLines, const std::string& lineEnd = "\r\n") {
    // The key line and the blank lines around it must not be taken for a value line.
    return lineEnd + "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0" +
           lineEnd + valueLines + lineEnd;
}

TEST(ParseRegOutput, JoinsTheValueFieldsWithSingleSpaces) {
    // Runs of spaces and tabs inside the data become one space, and trailing white space is
    // dropped.
    const auto value = parseRegOutput(
        regOutput("    ProcessorNameString    REG_SZ    Intel(R)  Core(TM)\ti7   CPU  \r\n"),
        "ProcessorNameString");
    ASSERT_TRUE(value.has_value()) << value.error().message;
    EXPECT_EQ(*value, "Intel(R) Core(TM) i7 CPU");
}

TEST(ParseRegOutput, MatchesOnlyTheWholeNameInItsCase) {
    const struct {
        std::string lines;
        std::string name;
        std::string expected; // empty: not found
    } cases[] = {
        {"    processornamestring    REG_SZ    X\r\n", "ProcessorNameString", ""},
        {"    VendorIdentifier    REG_SZ    GenuineIntel\r\n", "Identifier", ""},
        {"    Identifier    REG_SZ\r\n", "Identifier", ""}, // empty data: two fields only
        {"    ~MHz    REG_DWORD    0x82f\r\n", "~MHz", "0x82f"},
        {"    ~MHz    REG_DWORD    0x1\r\n    ~MHz    REG_SZ    2\r\n", "~MHz", "0x1"},
        {"    Identifier    REG_SZ    Intel64 Family 6 Model 151 Stepping 2\r\n", "Identifier",
         "Intel64 Family 6 Model 151 Stepping 2"},
    };
    // A line with a name and a type but no data has too few fields and counts as not found; of two
    // matching lines, the first wins.
    for (const auto& c : cases) {
        const auto value = parseRegOutput(regOutput(c.lines), c.name);
        if (c.expected.empty()) {
            ASSERT_FALSE(value.has_value()) << c.lines;
            EXPECT_EQ(value.error().message, "registry value " + c.name + " not found");
        } else {
            ASSERT_TRUE(value.has_value()) << c.lines;
            EXPECT_EQ(*value, c.expected);
        }
    }
}

TEST(ParseRegOutput, LineEndsDoNotMatter) {
    const std::string line = "    VendorIdentifier    REG_SZ    AuthenticAMD";
    const auto crlf = parseRegOutput(regOutput(line + "\r\n", "\r\n"), "VendorIdentifier");
    const auto lf = parseRegOutput(regOutput(line + "\n", "\n"), "VendorIdentifier");
    // A lone value line with no key line and no line end still parses.
    const auto unterminated = parseRegOutput(line, "VendorIdentifier");
    ASSERT_TRUE(crlf && lf && unterminated);
    EXPECT_EQ(*crlf, "AuthenticAMD");
    EXPECT_EQ(*lf, "AuthenticAMD");
    EXPECT_EQ(*unterminated, "AuthenticAMD");
}

TEST(ParseRegOutput, EmptyOutputIsNotFound) {
    const auto value = parseRegOutput("", "~MHz");
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error().message, "registry value ~MHz not found");
}

TEST(ParseRegOutput, UnicodeWhiteSpaceCountsOnlyInLinesWithHighBytes) {
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        // No-break space and ideographic space split fields in a line that holds them.
        {"ProcessorNameString REG_SZ Zur\xC3\xBC"
         "ch\xC2\xA0\xC2\xA0"
         "CPU\xE3\x80\x80X",
         "Zur\xC3\xBC"
         "ch CPU X"},
        // A lone 0xA0 byte is not valid UTF-8, so it is no white space.
        {"ProcessorNameString REG_SZ A\xA0"
         "B",
         "A\xA0"
         "B"},
        // The CP437 bytes of a non-UTF-8 tool output pass through unchanged.
        {"ProcessorNameString REG_SZ Z\x81rich  CPU", "Z\x81rich CPU"},
        // Vertical tab is ASCII white space here.
        {"ProcessorNameString\vREG_SZ\vA\vB", "A B"},
        // Field separators that are only white space under UTF-8.
        {"ProcessorNameString\xC2\x85REG_SZ\xE2\x80\xA8V", "V"},
    };
    for (const auto& c : cases) {
        // Multi-byte white space splits fields only where it is valid UTF-8 in a line that holds
        // high bytes. Other high bytes, such as a lone 0xA0 or CP437 text, stay as data, and
        // vertical tab splits fields here, unlike in parseIdentifier.
        const auto value = parseRegOutput(c.line + "\n", "ProcessorNameString");
        ASSERT_TRUE(value.has_value()) << c.line;
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(InterpretRegRun, FailedRunsCarryTheToolsErrorText) {
    const std::string header = "\r\nHKEY_LOCAL_MACHINE\\X\r\n";
    struct Case {
        ToolRun run;
        Result<std::string> value;
    };
    // A run that did not start gives its error, then ": " and the tool's error output, trimmed. A
    // non-zero exit gives "exit status N: " followed by that output. An exit of 0 still needs the
    // value line.
    const Case cases[] = {
        {{0U, header + "    ~MHz    REG_DWORD    0xd50\r\n\r\n", ""}, std::string("0xd50")},
        {{std::unexpected(Error("no reg")), "", " \r\n"}, std::unexpected(Error("no reg: "))},
        {{1U, "", "ERROR: not found.\r\n"},
         std::unexpected(Error("exit status 1: ERROR: not found."))},
        {{0U, header, ""}, std::unexpected(Error("registry value ~MHz not found"))},
    };
    for (const auto& c : cases) {
        auto got = interpretRegRun(c.run, "~MHz");
        // Both sides must agree on success before the value or the message is compared.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.value);
        } else {
            EXPECT_EQ(got.error().message, c.value.error().message);
        }
    }
}

} // namespace
} // namespace chipsheet
