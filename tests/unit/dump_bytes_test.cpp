/*
 * Tests the byte text of dumps. escapeDumpBytes keeps printable ASCII and inner spaces, doubles
 * backslashes and writes every other byte as lowercase \xHH. unescapeDumpBytes reverses this and
 * refuses raw bytes that needed escaping. hexDumpBytes and unhexDumpBytes carry raw buffers as
 * digit pairs.
 */
#include "machine_dump/dump_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

using namespace std::string_literals;

TEST(DumpBytes, EscapesExactlyTheBytesThatCannotStandForThemselves) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Only a final space is escaped, so '  ' becomes ' \x20' and the text never ends in a space;
    // '#' needs no escape.
    const Case cases[] = {
        {"", ""},
        {"!~azAZ09", "!~azAZ09"},
        {"a\\b", "a\\\\b"},
        {"two words", "two words"},
        {"trailing ", "trailing\\x20"},
        {"  ", " \\x20"},
        {"\r\n", "\\x0d\\x0a"},
        {"\t\x7f"s, "\\x09\\x7f"},
        {"\0\x01"s, "\\x00\\x01"},
        {"\xe2\x84\xa2", "\\xe2\\x84\\xa2"},
        {"#x", "#x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeDumpBytes(c.bytes), c.text);
        auto back = unescapeDumpBytes(c.text);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, c.bytes);
    }
}

TEST(DumpBytes, EveryByteValueSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // The appended space puts a space last, after all 256 byte values, and it must come out as
    // \x20.
    all += ' ';
    const std::string text = escapeDumpBytes(all);
    EXPECT_TRUE(text.ends_with("\\x20"));
    auto back = unescapeDumpBytes(text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, all);
}

TEST(DumpBytes, ReaderAcceptsEitherCaseAndRejectsWhatMustBeEscaped) {
    // Hex digits may be upper or lower case, and a plain trailing space is still read back.
    EXPECT_EQ(unescapeDumpBytes("\\xAb\\x41\\x5C").value_or("?"), "\xab"
                                                                  "A\\");
    EXPECT_EQ(unescapeDumpBytes("end ").value_or("?"), "end ");
    struct Case {
        std::string text;
        std::string error;
    };
    // Positions are 1-based byte counts in the text, so 'a\' fails at byte 2. A raw byte outside
    // the kept set is named in lowercase hex.
    const Case cases[] = {
        {"a\\", "backslash at byte 2 starts neither \\\\ nor \\xHH"},
        {"\\x4", "backslash at byte 1 starts neither \\\\ nor \\xHH"},
        {"\\xg0", "backslash at byte 1 starts neither \\\\ nor \\xHH"},
        {"\\n", "backslash at byte 1 starts neither \\\\ nor \\xHH"},
        {"a\tb", "byte 0x09 must be written as \\x escape"},
        {"\xc3\xa9", "byte 0xc3 must be written as \\x escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = unescapeDumpBytes(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.error);
    }
}

TEST(DumpBytes, HexadecimalBuffer) {
    EXPECT_EQ(hexDumpBytes("\x03\x00\xff"s), "0300ff");
    // Writing gives lowercase pairs; reading takes either case but needs whole pairs of hex
    // digits.
    EXPECT_EQ(unhexDumpBytes("0300FFaB").value_or("?"), "\x03\x00\xff\xab"s);
    EXPECT_EQ(unhexDumpBytes("030").error().message, "odd number of hexadecimal digits");
    EXPECT_EQ(unhexDumpBytes("03 0").error().message, "not a hexadecimal digit pair: ' 0'");
}

} // namespace
} // namespace chipsheet
