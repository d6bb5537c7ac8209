/*
 * Checks three text helpers. normalizeMHz rewrites an integer into decimal, or returns the text
 * unchanged. parseIdentifier takes the digits after Family, Model and Stepping as written.
 * extractRegex returns the single group of the leftmost match of a small pattern language, or an
 * empty string when nothing matches or the pattern uses something it does not handle.
 */
#include "description/processor_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

struct textCase {
    std::string input;
    std::string expected;
};

TEST(NormalizeMHz, ReadsIntegersWithBasePrefixesOrKeepsTheText) {
    const textCase cases[] = {
        {"", ""},
        {"2095", "2095"},
        {"0x82f", "2095"},
        {"0X82F", "2095"},
        {"0b101", "5"},
        {"0B101", "5"},
        {"0o17", "15"},
        {"0O17", "15"},
        {"010", "8"}, // a leading zero means octal
        {"08", "08"}, // ... so 8 is no digit
        {"0", "0"},
        {"-0", "0"},
        {"+3000", "3000"},
        {"-12", "-12"},
        {"0x", "0x"}, // a prefix needs something after it: read as octal, fails
        {"0b", "0b"},
        {"0o", "0o"},
        {"+", "+"},
        {"-0x10", "-16"},
        {"fast", "fast"},
        {"3000 MHz", "3000 MHz"},
        {"0x1G", "0x1G"},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9223372036854775808"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"-9223372036854775809", "-9223372036854775809"},
        {"18446744073709551616", "18446744073709551616"},
        {"0xffffffffffffffff", "0xffffffffffffffff"},
        {"1_000", "1000"},
        {"0x_ff", "255"},
        {"0_7", "7"},
        {"0b1_0", "2"},
        {"1__0", "1__0"},
        {"_1", "_1"},
        {"1_", "1_"},
        {"+_1", "+_1"},
        {"0x_", "0x_"},
    };
    // Signs, base prefixes in either case, a leading 0 for octal and single underscores between
    // digits are all read, so 0x82f gives 8*256 + 2*16 + 15 = 2095. Any other text comes back
    // unchanged, as do values past the signed 64-bit range such as 0xffffffffffffffff.
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeMHz(c.input), c.expected) << "input '" << c.input << "'";
    }
}

TEST(ParseIdentifier, TakesFamilyModelAndSteppingDigitsAsWritten) {
    struct identifierCase {
        std::string text;
        std::string family, model, stepping;
    };
    // Keywords match only in their own case and need at least one space, tab, CR, LF or FF before
    // the digits; a missing part leaves only that field empty.
    const identifierCase cases[] = {
        {"Intel64 Family 6 Model 151 Stepping 2", "6", "151", "2"},
        {"AMD64 Family 26 Model 2 Stepping 1", "26", "2", "1"},
        {"x86 Family 06 Model 0158 Stepping 010", "06", "0158", "010"},
        {"Intel64 Family 6 Model 151", "6", "151", ""},
        {"", "", "", ""},
        {"intel64 family 6 model 151 stepping 2", "", "", ""},
        {"Family\t\r\n 6 Model\f7", "6", "7", ""},
        {"Family\v6", "", "", ""},        // vertical tab is not in the class
        {"Family6 Model 1", "", "1", ""}, // at least one white-space character
        {"Family 6a", "6", "", ""},
        {"Family \xD9\xA3", "", "", ""}, // digits are ASCII only
        {"Family Model 5", "", "5", ""},
        {"SubModel 9 Model 7", "", "9", ""}, // leftmost, not anchored at a word
    };
    for (const auto& c : cases) {
        const auto parts = parseIdentifier(c.text);
        EXPECT_EQ(parts.family, c.family) << c.text;
        EXPECT_EQ(parts.model, c.model) << c.text;
        EXPECT_EQ(parts.stepping, c.stepping) << c.text;
    }
}

TEST(ExtractRegex, LeftmostGreedyMatchWithBacktracking) {
    // Matching tries each start from the left and keeps the first that matches, backtracking a
    // greedy + until the rest fits, so (a+)ab on aaab gives aa.
    const struct {
        std::string text, pattern, expected;
    } cases[] = {
        {"x1 y22", R"((\d+))", "1"},
        {"ab123", R"(b(\d+))", "123"},
        {"aaab", "(a+)ab", "aa"},
        {"1234", R"((\d+)\d)", "123"},
        {"a1a2", R"(a(\d))", "1"},       // a later start never replaces a match
        {"f(x) = 1", R"(\((\w)\))", ""}, // \w is not supported: no match, no exception
        {"f(x) = 1", R"(\(x\) = (\d+))", "1"},
        {"Family 6", R"(Family\s+\d+)", ""},     // no group
        {"Family 6", R"(Family\s+(\d+)", ""},    // unbalanced
        {"Family 6", R"(Family.(\d+))", ""},     // "." is not implemented
        {"Family 6", R"(Family\s*(\d+))", ""},   // neither is "*"
        {"Family 6", R"((Family)\s+(\d+))", ""}, // one group only
        {std::string("A\0B 7", 5), R"(B\s+(\d+))", "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extractRegex(c.text, c.pattern), c.expected)
            << "pattern '" << c.pattern << "' on '" << c.text << "'";
    }
}

TEST(ExtractRegex, LongInputNeitherExhaustsTheStackNorBacktracksForever) {
    constexpr std::size_t megabyte = 1 << 20;
    // A megabyte of spaces for \s+ and then a megabyte of digits for \d+: runs this long must be
    // matched without exhausting the stack.
    const std::string spaces = "Family" + std::string(megabyte, ' ') + "42 Model 7";
    EXPECT_EQ(extractRegex(spaces, R"(Family\s+(\d+))"), "42");

    const std::string digits = "Model " + std::string(megabyte, '9');
    EXPECT_EQ(extractRegex(digits, R"(Model\s+(\d+))").size(), megabyte);

    // Many starts that almost match, none that does.
    std::string nearMisses;
    while (nearMisses.size() < megabyte) {
        // Each 13-byte piece matches Family and six spaces, then fails at x; it takes 80660 pieces
        // to pass one megabyte.
        nearMisses += "Family      x";
    }
    EXPECT_EQ(extractRegex(nearMisses, R"(Family\s+(\d+))"), "");
}

} // namespace
} // namespace chipsheet
