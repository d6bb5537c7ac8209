/*
 * Tests readDump and writeDump, the line-based text form of a MachineDump. The first line must be
 * the version header and the last must be 'end'. In between, each line is a keyword with fields,
 * and '#' comments and blank lines are skipped but still counted. An error names the 1-based line
 * at fault, or only 'dump:' when the fault lies between lines. Writing, reading and writing again
 * gives the same text, and the writer orders message codes and cpuid keys numerically.
 */
#include "machine_dump/machine_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

using namespace std::string_literals;

TEST(DumpReader, ReadsEveryKindOfLine) {
    // One line of each keyword. The header ends in CRLF and 'end' has no newline; both are
    // accepted. Trailing text, as in machine, note, message, reg not-run and report, is escaped
    // byte text, so '\x20' keeps the machine name's final space.
    const std::string text = "chipsheet-dump 1\r\n"
                             "# a comment\n"
                             "\n"
                             "machine Some machine\\x20\n"
                             "note one\n"
                             "note\n"
                             "code-pages 0 437 1252\n"
                             "affinity 1 0xFFF 0x0fff\n"
                             "processors 12\n"
                             "topology-call 1 0 4 122\n"
                             "topology-call 2 1 4 0\n"
                             "topology-bytes 0300\n"
                             "topology-bytes 00ff\n"
                             "message 122 The data area is too small.\n"
                             "cpuid 0x80000001 0x0 0x1 0x2 0x3 0xFFFFFFFF\n"
                             "reg ~MHz exit 0\n"
                             "reg-stdout ~MHz a\\x0d\\x0a\n"
                             "reg-stdout ~MHz b\n"
                             "reg-stderr Identifier oops\n"
                             "reg Identifier not-run no tool: C:\\\\x\n"
                             "report CPU(s):              12\n"
                             "report \n"
                             "exit 1\n"
                             "end";
    auto dump = readDump(text);
    ASSERT_TRUE(dump) << dump.error().message;
    EXPECT_EQ(dump->machine, "Some machine ");
    // A bare 'note' gives an empty note, as 'report ' gives an empty report line.
    EXPECT_EQ(dump->notes, (ByteLines{"one", ""}));
    EXPECT_EQ(dump->codePages, (CodePages{0, 437, 1252}));
    // The flag 1 reads as true, and hex digits of either case give the same mask.
    EXPECT_EQ(dump->affinity, (ProcessAffinity{true, 0xfff, 0xfff}));
    EXPECT_EQ(dump->processors, 12U);
    // The call number picks the slot: '1 0 4 122' reads as {false, 4, 122} and '2 1 4 0' as {true,
    // 4, 0}.
    EXPECT_EQ(dump->topologyCalls[0], (RecordedTopologyCall{false, 4, 122}));
    EXPECT_EQ(dump->topologyCalls[1], (RecordedTopologyCall{true, 4, 0}));
    // Successive topology-bytes lines are joined, so 0300 then 00ff give four bytes.
    EXPECT_EQ(dump->topologyBytes, "\x03\x00\x00\xff"s);
    EXPECT_EQ(dump->messages.find(122), "The data area is too small.");
    ASSERT_NE(dump->cpuid.find({0x80000001, 0}), dump->cpuid.end());
    EXPECT_EQ(dump->cpuid.find({0x80000001, 0})->second, (CPUIDWords{1, 2, 3, 0xffffffff}));
    EXPECT_EQ(dump->reg.at("~MHz").exitStatus.value(), 0U);
    // reg-stdout lines for one name are joined with nothing between, so line breaks must be
    // escaped: 'a\x0d\x0a' then 'b' give "a\r\nb".
    EXPECT_EQ(dump->reg.at("~MHz").output, "a\r\nb");
    // 'not-run' stores its unescaped reason as the error of exitStatus, and '\\x' in the dump
    // reads as a backslash before x.
    EXPECT_EQ(dump->reg.at("Identifier").exitStatus.error().message, "no tool: C:\\x");
    EXPECT_EQ(dump->reg.at("Identifier").errorOutput, "oops");
    EXPECT_EQ(dump->report, (ByteLines{"CPU(s):              12", ""}));
    EXPECT_EQ(dump->exitStatus, 1U);

    // The writer's text reads back to the same dump, and writing that gives the same text.
    const std::string written = writeDump(*dump);
    auto again = readDump(written);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(writeDump(*again), written);
    EXPECT_EQ(again->topologyBytes, dump->topologyBytes);
    EXPECT_EQ(again->reg.at("~MHz").output, "a\r\nb");
    EXPECT_EQ(again->machine, "Some machine ");
    EXPECT_EQ(again->report, dump->report);
    EXPECT_EQ(again->codePages, dump->codePages);
}

TEST(DumpReader, ErrorsNameTheLine) {
    const std::string head = "chipsheet-dump 1\n# comment\n";
    struct Case {
        // Decimal fields take no sign, and 4294967296 is out of range. Hex fields need 0x and at
        // least one digit, and are compared by value, so '0x', a hundred zeros and 1 repeats 0x1.
        // The field count is checked before emptiness: a trailing space after affinity's three
        // fields makes a fourth, but after processors it leaves one empty field.
        std::string text;
        // The exact text readDump must return, with its 'dump line N: ' or 'dump: ' prefix.
        std::string error;
    };
    // Every case but the first lines' is a whole dump, so that the error is the line's own.
    Case cases[] = {
        {"", "dump line 1: the first line must be 'chipsheet-dump 1'; the file is empty"},
        {"chipsheet-dump 2\n",
         "dump line 1: the first line must be 'chipsheet-dump 1', not 'chipsheet-dump 2'"},
        {"\nchipsheet-dump 1\n", "dump line 1: the first line must be 'chipsheet-dump 1', not ''"},
        // What the first line holds tells a byte order mark, UTF-16 and lone carriage returns.
        {"\xef\xbb\xbf" + head, "dump line 1: the first line must be 'chipsheet-dump 1', not "
                                "'\\xef\\xbb\\xbfchipsheet-dump 1'"},
        {"\xff\xfe"
         "c\0h\0i\0p\0s\0h\0e\0e\0t\0-\0d\0u\0m\0p\0 \0"
         "1\0\n\0"s,
         "dump line 1: the first line must be 'chipsheet-dump 1', not "
         "'\\xff\\xfec\\x00h\\x00i\\x00p\\x00s\\x00h\\x00e\\x00e\\x00t\\x00-\\x00d\\x00u"
         "\\x00m\\x00p\\x00 \\x001\\x00'"},
        {"chipsheet-dump 1\rprocessors 4\rend\r",
         "dump line 1: the first line must be 'chipsheet-dump 1', not "
         "'chipsheet-dump 1\\x0dprocessors 4\\x0dend'"},
        // A field is quoted up to 40 bytes, then only counted.
        {head + std::string(100, 'x') + " 1\n",
         "dump line 3: unknown keyword: '" + std::string(40, 'x') + "'... (100 bytes)"},
        {head + "processors " + std::string(50, '1') + "\n",
         "dump line 3: number out of range: '" + std::string(40, '1') + "'... (50 bytes)"},
        {head + "note " + std::string(60, '\x01') + "\n",
         "dump line 3: byte 0x01 must be written as \\x escape"},
        {head + "reg " + std::string(39, 'a') + "\x1b exit 0\n",
         "dump line 3: unknown registry value name: '" + std::string(39, 'a') + "\\x1b'"},
        {head + "reg " + std::string(40, 'a') + "\x1b exit 0\n",
         "dump line 3: unknown registry value name: '" + std::string(40, 'a') + "'... (41 bytes)"},
        {head + "processor 4\n", "dump line 3: unknown keyword: 'processor'"},
        {head + "\nprocessors 4 5\n", "dump line 4: 'processors' takes 1 field(s)"},
        {head + "processors\n", "dump line 3: 'processors' takes 1 field(s)"},
        {head + "processors -4\n", "dump line 3: not a decimal number: '-4'"},
        {head + "processors 4294967296\n", "dump line 3: number out of range: '4294967296'"},
        {head + "processors 4\nprocessors 4\n", "dump line 4: a second 'processors' line"},
        {head + "code-pages 65001 437\n", "dump line 3: 'code-pages' takes 3 field(s)"},
        {head + "code-pages 0 437 x\n", "dump line 3: not a decimal number: 'x'"},
        {head + "code-pages 0 437 1252\ncode-pages 0 437 1252\n",
         "dump line 4: a second 'code-pages' line"},
        {head + "affinity 2 0x1 0x1\n", "dump line 3: result must be 1 or 0: '2'"},
        {head + "affinity 1 1 0x1\n", "dump line 3: not a 0x hexadecimal number: '1'"},
        {head + "affinity 1 0x 0x1\n", "dump line 3: not a 0x hexadecimal number: '0x'"},
        {head + "affinity 1  0x1 0x1\n", "dump line 3: empty field in 'affinity' line"},
        {head + "affinity 1 0x1 0x1 \n", "dump line 3: 'affinity' takes 3 field(s)"},
        {head + "affinity 1 0x10000000000000000 0x1\n",
         "dump line 3: number out of range: '0x10000000000000000'"},
        {head + "topology-call 3 0 1 2\n", "dump line 3: call number must be 1 or 2: '3'"},
        {head + "topology-call 1 0 1 2\ntopology-call 1 0 1 2\n",
         "dump line 4: a second 'topology-call 1' line"},
        {head + "topology-bytes 0g\n", "dump line 3: not a hexadecimal digit pair: '0g'"},
        {head + "message\n", "dump line 3: 'message' takes 1 field(s) and a byte text"},
        {head + "processors \n", "dump line 3: empty field in 'processors' line"},
        {head + "message 5 a\nmessage 5 b\n", "dump line 4: a second message for code 5"},
        {head + "cpuid 0x0 0x0 0x1 0x2 0x3\n", "dump line 3: 'cpuid' takes 6 field(s)"},
        {head + "cpuid 0x0 0x0 0x1 0x2 0x3 0x100000000\n",
         "dump line 3: number out of range: '0x100000000'"},
        {head + "cpuid 0x1 0x0 0x0 0x0 0x0 0x0\ncpuid 0x1 0x0 0x0 0x0 0x0 0x0\n",
         "dump line 4: a second cpuid line for leaf 0x1 subleaf 0x0"},
        {head + "cpuid 0x1 0x0 0x0 0x0 0x0 0x0\ncpuid 0x" + std::string(100, '0') +
             "1 0x0 0x0 0x0 0x0 0x0\n",
         "dump line 4: a second cpuid line for leaf 0x1 subleaf 0x0"},
        {head + "reg ~mhz exit 0\n", "dump line 3: unknown registry value name: '~mhz'"},
        {head + "reg ~MHz ran 0\n", "dump line 3: expected 'exit' or 'not-run': 'ran'"},
        {head + "reg ~MHz exit 0\nreg ~MHz exit 1\n", "dump line 4: a second 'reg ~MHz' line"},
        {head + "reg-stdout Vendor x\n", "dump line 3: unknown registry value name: 'Vendor'"},
        {head + "note tab\there\n", "dump line 3: byte 0x09 must be written as \\x escape"},
        {head + "report a\\b\n", "dump line 3: backslash at byte 2 starts neither \\\\ nor \\xHH"},
        {head + "exit 1\r\nexit 1\n", "dump line 4: a second 'exit' line"},
        {head + "topology-unavailable gone\ntopology-call 1 0 0 1\n",
         "dump: topology-unavailable and topology-call lines together"},
        {head + "topology-call 1 0 3 122\ntopology-bytes 0000\n",
         "dump: topology-bytes hold 2 bytes, topology-call 1 gave the length 3"},
    };
    // Not const, because cases beginning with head get 'end\n' appended; the first-line cases stay
    // as written.
    for (auto& c : cases) {
        if (c.text.starts_with(head)) {
            c.text += "end\n";
        }
        SCOPED_TRACE(c.text);
        auto dump = readDump(c.text);
        ASSERT_FALSE(dump);
        // The last two cases fail only across lines, so no line is named; the topology-bytes
        // length must equal the length call 1 recorded.
        EXPECT_EQ(dump.error().message, c.error);
    }
}

// Message and cpuid lines are checked for a repeated key only once all are read, yet the fault
// shown is still the first in line order, whatever the order of the keys.
TEST(DumpReader, ARepeatedKeyIsFoundInLineOrder) {
    const std::string head = "chipsheet-dump 1\n# comment\n";
    // Used twice in some cases to repeat leaf 0x1 subleaf 0x0.
    const std::string cpuid1 = "cpuid 0x1 0x0 0x0 0x0 0x0 0x0\n";
    struct Case {
        std::string lines;
        std::string error;
    };
    const Case cases[] = {
        {"message 9 a\nmessage 3 b\nmessage 9 c\nmessage 3 d\n",
         "dump line 5: a second message for code 9"},
        {"message 9 a\nmessage 3 b\nmessage 3 c\nmessage 9 d\n",
         "dump line 5: a second message for code 3"},
        {"message 5 a\nmessage 5 b\nmessage 5 c\n", "dump line 4: a second message for code 5"},
        {"message 5 a\nmessage 5 b\nprocessors x\n", "dump line 4: a second message for code 5"},
        {"message 5 a\nprocessors x\nmessage 5 b\n", "dump line 4: not a decimal number: 'x'"},
        {"message 5 a\n" + cpuid1 + "\n# x\nmessage 5 b\n" + cpuid1,
         "dump line 7: a second message for code 5"},
        {cpuid1 + "message 5 a\n" + cpuid1 + "message 5 b\n",
         "dump line 5: a second cpuid line for leaf 0x1 subleaf 0x0"},
        {"cpuid 0x7 0x1 0x0 0x0 0x0 0x0\ncpuid 0x7 0x0 0x0 0x0 0x0 0x0\n"
         "cpuid 0x7 0x1 0x1 0x1 0x1 0x1\n",
         "dump line 5: a second cpuid line for leaf 0x7 subleaf 0x1"},
        {"topology-unavailable gone\ntopology-call 1 0 0 1\nmessage 5\nmessage 5\n",
         "dump line 6: a second message for code 5"},
    };
    for (const auto& c : cases) {
        const std::string text = head + c.lines + "end\n";
        SCOPED_TRACE(text);
        auto dump = readDump(text);
        ASSERT_FALSE(dump);
        EXPECT_EQ(dump.error().message, c.error);
    }
}

// A stranger's dump need not list codes and leaves in order: each is found, and the writer puts
// them in order.
TEST(DumpReader, MessagesAndCPUIDInAnyOrder) {
    // 'message 8 ' has an empty text after its separating space, and 4294967295 is accepted as a
    // code.
    const std::string text = "chipsheet-dump 1\n"
                             "message 122 b\n"
                             "cpuid 0x80000000 0x0 0x1 0x0 0x0 0x0\n"
                             "message 8 \n"
                             "cpuid 0x7 0x1 0x2 0x0 0x0 0x0\n"
                             "message 4294967295 c\n"
                             "message 13 a\n"
                             "cpuid 0x7 0x0 0x3 0x0 0x0 0x0\n"
                             "end\n";
    auto dump = readDump(text);
    ASSERT_TRUE(dump) << dump.error().message;
    EXPECT_EQ(dump->messages.find(13), "a");
    EXPECT_EQ(dump->messages.find(122), "b");
    EXPECT_EQ(dump->messages.find(8), "");
    EXPECT_EQ(dump->messages.find(4294967295), "c");
    // find gives nullopt for a code with no line, yet an empty string for code 8.
    EXPECT_EQ(dump->messages.find(14), std::nullopt);
    ASSERT_NE(dump->cpuid.find({7, 1}), dump->cpuid.end());
    EXPECT_EQ(dump->cpuid.find({7, 1})->second.EAX, 2U);
    // Lookup needs both leaf and subleaf: {7, 2} is absent though leaf 7 is present.
    EXPECT_EQ(dump->cpuid.find({7, 2}), dump->cpuid.end());
    // Codes come out in numeric order, 8, 13, 122, 4294967295, not text order, which would put 122
    // before 13. cpuid lines follow leaf, then subleaf, and kinds holding nothing write no line.
    EXPECT_EQ(writeDump(*dump), "chipsheet-dump 1\n"
                                "message 8 \n"
                                "message 13 a\n"
                                "message 122 b\n"
                                "message 4294967295 c\n"
                                "cpuid 0x7 0x0 0x3 0x0 0x0 0x0\n"
                                "cpuid 0x7 0x1 0x2 0x0 0x0 0x0\n"
                                "cpuid 0x80000000 0x0 0x1 0x0 0x0 0x0\n"
                                "end\n");
}

// A dump cut short in a mail, a paste or on a full disk reads as cut, not as a smaller
// machine; whatever follows 'end' was not written by chipsheet-dump.
TEST(DumpReader, TheLastLineIsEnd) {
    struct Case {
        std::string text;
        std::string error; // empty when the dump reads
    };
    // Accepted: LF or CRLF, with or without a newline after 'end', and nothing between header and
    // end. The cut-short message names the last line read, comments and blank lines counted.
    // Anything after 'end', even a blank line, is an error at its own line.
    const Case cases[] = {
        {"chipsheet-dump 1\nprocessors 4\nend\n", ""},
        {"chipsheet-dump 1\r\nprocessors 4\r\nend\r\n", ""},
        {"chipsheet-dump 1\nprocessors 4\nend", ""},
        {"chipsheet-dump 1\nend\n", ""},
        {"chipsheet-dump 1\n", "dump: no 'end' line after line 1, so the dump was cut short"},
        {"chipsheet-dump 1\nprocessors 4\n",
         "dump: no 'end' line after line 2, so the dump was cut short"},
        {"chipsheet-dump 1\nprocessors 4\n# end\n\n",
         "dump: no 'end' line after line 4, so the dump was cut short"},
        {"chipsheet-dump 1\nprocessors 4\nend\nexit 0\n", "dump line 4: a line after 'end'"},
        {"chipsheet-dump 1\nend\n\n", "dump line 3: a line after 'end'"},
        {"chipsheet-dump 1\nend\n# signed\n", "dump line 3: a line after 'end'"},
        {"chipsheet-dump 1\nend\nend\n", "dump line 3: a line after 'end'"},
        {"chipsheet-dump 1\nend 1\n", "dump line 2: 'end' takes 0 field(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto dump = readDump(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(dump) << dump.error().message;
        } else {
            ASSERT_FALSE(dump);
            EXPECT_EQ(dump.error().message, c.error);
        }
    }
    // Even an empty MachineDump is written ending in an 'end' line after a newline.
    EXPECT_TRUE(writeDump(MachineDump{}).ends_with("\nend\n"));
}

} // namespace
} // namespace chipsheet
