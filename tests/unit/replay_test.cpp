/*
 * Checks two functions. replayDump runs the program's collection against the answers a dump holds
 * and returns the output, exit status and piece ends. firstDifference compares such a result line
 * by line with the report and exit status stored in the dump. A topology failure must end in one
 * report line and exit status 1, while a call the dump does not hold is an error of the dump
 * itself. The logical CPU count follows the affinity line first and the processor count otherwise.
 */
#include "machine_dump/machine_dump.h"
#include "machine_dump/replay.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

// Wraps the lines in the header and the end line a dump needs. A dump that does not read fails the
// test and still returns its error, so each caller stops at its own check.
Result<ReplayResult> replayText(const std::string& lines) {
    auto dump = readDump("chipsheet-dump 1\n" + lines + "end\n");
    if (!dump) {
        ADD_FAILURE() << dump.error().message;
        return std::unexpected(dump.error());
    }
    return replayDump(*dump);
}

TEST(Replay, TopologyFailuresPrintTheirLineAndExitWithOne) {
    struct Case {
        const char* name;
        std::string lines;
        std::string output;
    };
    // A topology-call line gives the call's number, its success, the length and the error code.
    // Message lines map codes to text, and a code with no message is shown as its number.
    const Case cases[] = {
        {"first call succeeds", "topology-call 1 1 0 0\n",
         "failed to collect CPU info: unexpected success with zero buffer\n"},
        {"no length, with a message", "topology-call 1 0 0 1\nmessage 1 Incorrect function.\n",
         "failed to collect CPU info: Incorrect function.\n"},
        {"no length, without a message", "topology-call 1 0 0 50\nmessage 1 Other.\n",
         "failed to collect CPU info: winapi error #50\n"},
        {"second call fails",
         "topology-call 1 0 2 122\ntopology-call 2 0 2 87\ntopology-bytes 0000\n"
         "message 87 The parameter is incorrect.\nmessage 122 Too small.\n",
         "failed to collect CPU info: The parameter is incorrect.\n"},
        {"malformed record",
         "topology-call 1 0 4 122\ntopology-call 2 1 4 0\ntopology-bytes 03000000\n",
         "failed to collect CPU info: "},
        {"query unreachable",
         "topology-unavailable Failed to find GetLogicalProcessorInformationEx procedure in "
         "kernel32.dll: The specified procedure could not be found.\n",
         "failed to collect CPU info: Failed to find GetLogicalProcessorInformationEx procedure "
         "in kernel32.dll: The specified procedure could not be found.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = replayText(c.lines);
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->exitStatus, 1);
        // Only the start of the output is compared, so the malformed record is checked just for
        // the prefix.
        EXPECT_TRUE(result->output.starts_with(c.output)) << result->output;
        // The only line feed is the last byte, so the failure is one line.
        EXPECT_EQ(result->output.find('\n'), result->output.size() - 1) << "one line";
    }
}

TEST(Replay, ACallTheDumpLacksIsTheDumpsFault) {
    struct Case {
        std::string lines;
        std::string error;
    };
    // In the third case, call 1 gives a length of 4000000000, but no topology-bytes line holds the
    // data for call 2.
    const Case cases[] = {
        {"processors 1\n", "dump: the program makes topology call 1, which the dump does not hold"},
        {"topology-call 1 0 4 122\ntopology-bytes 00000000\n",
         "dump: the program makes topology call 2, which the dump does not hold"},
        {"topology-call 1 0 4000000000 122\ntopology-call 2 0 0 87\n",
         "dump: topology-call 1 gives the length 4000000000, and there are no topology-bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        auto result = replayText(c.lines);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.error);
    }
}

TEST(Replay, LogicalCountFollowsTheAffinityThenTheProcessorCount) {
    // A walk of no records, so that the report is written.
    struct Case {
        std::string lines;
        const char* row;
    };
    // An affinity line gives the read flag, the mask and a third value. A mask of 0xf0 has 4 set
    // bits, while an unread or zero mask falls back to processors 8; with neither line the count
    // is 0.
    const Case cases[] = {
        {"affinity 1 0xf0 0xff\nprocessors 8\n", "CPU(s):              4\n"},
        {"affinity 0 0xf0 0xff\nprocessors 8\n", "CPU(s):              8\n"},
        {"affinity 1 0x0 0xff\nprocessors 8\n", "CPU(s):              8\n"},
        {"processors 8\n", "CPU(s):              8\n"},
        {"affinity 1 0xffffffffffffffff 0x0\n", "CPU(s):              64\n"},
        {"", "CPU(s):              0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Call 1 sizes 8 bytes and call 2 succeeds with length 0, which gives the empty walk.
        auto result = replayText(c.lines + "topology-call 1 0 8 122\ntopology-call 2 1 0 0\n"
                                           "topology-bytes 0000000000000000\n");
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->exitStatus, 0);
        EXPECT_NE(result->output.find(c.row), std::string::npos) << result->output;
    }
}

TEST(Replay, DifferencesAreShownByLine) {
    // Report lines are stored escaped, so the second line b\x09 stands for b followed by a tab.
    auto dump = readDump("chipsheet-dump 1\nreport a\nreport b\\x09\nexit 0\nend\n");
    ASSERT_TRUE(dump) << dump.error().message;
    struct Case {
        const char* output;
        int exitStatus;
        const char* difference;
    };
    // A wrong line, a missing line, an extra line, a missing final line feed and a wrong exit
    // status each give their own message, naming the first line that differs.
    const Case cases[] = {
        {"a\nb\t\n", 0, nullptr},
        {"a\nc\n", 0, "report line 2: expected \"b\\x09\", got \"c\""},
        {"a\n", 0, "report line 2: expected \"b\\x09\", got end of output"},
        {"a\nb\t\nc\n", 0, "report line 3: expected end of report, got \"c\""},
        {"a\nb\t", 0, "report line 2: got no line feed after it"},
        {"a\nb\t\n", 1, "exit status: expected 0, got 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const auto difference = firstDifference(*dump, ReplayResult{c.output, c.exitStatus, {}});
        if (c.difference == nullptr) {
            EXPECT_EQ(difference, std::nullopt);
        } else {
            EXPECT_EQ(difference, c.difference);
        }
    }
    // A line of a stranger's dump is shown in part.
    EXPECT_EQ(firstDifference(*dump, ReplayResult{"a\n" + std::string(300, 'y') + "\n", 0, {}}),
              "report line 2: expected \"b\\x09\", got \"" + std::string(200, 'y') +
                  "\"... (300 bytes)");
}

// Replay that takes the tools' output out of the dump prints the same report, and leaves the
// expected report for --check to compare with.
TEST(Replay, TakingTheToolOutputKeepsTheReportAndTheExpectation) {
    auto dump = readDump("chipsheet-dump 1\n"
                         "topology-call 1 0 8 122\ntopology-call 2 1 0 0\n"
                         "topology-bytes 0000000000000000\n"
                         "reg ProcessorNameString exit 0\n"
                         "reg-stdout ProcessorNameString     ProcessorNameString    REG_SZ    "
                         "Some  CPU\\x0d\\x0a\n"
                         "report Model name:          Some CPU\n"
                         "exit 0\n"
                         "end\n");
    ASSERT_TRUE(dump) << dump.error().message;
    const auto copied = replayDump(*dump);
    ASSERT_TRUE(copied) << copied.error().message;
    EXPECT_NE(copied->output.find("\nModel name:          Some CPU\n"), std::string::npos)
        << copied->output;

    // Replaying a moved copy must give the same result and take only the registry runs, leaving
    // the copy's report and exit status in place.
    MachineDump taken = *dump;
    const auto moved = replayDump(std::move(taken));
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(moved->output, copied->output);
    EXPECT_EQ(moved->exitStatus, copied->exitStatus);
    EXPECT_EQ(moved->pieceEnds, copied->pieceEnds);
    EXPECT_EQ(taken.report, dump->report); // NOLINT(bugprone-use-after-move): only reg is taken
    EXPECT_EQ(taken.exitStatus, dump->exitStatus);
}

} // namespace
} // namespace chipsheet
