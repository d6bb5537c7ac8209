#include "report/checked_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// The system's codes, as Windows numbers them, with the texts Windows gives for them.
struct Failure {
    std::optional<std::uint32_t> code;
    std::string text;
};
const Failure brokenPipe{109, "The pipe has been ended."};   // ERROR_BROKEN_PIPE
const Failure pipeClosing{232, "The pipe is being closed."}; // ERROR_NO_DATA
const Failure notConnected{233, "No process is on the other end of the pipe."};
const Failure diskFull{112, "There is not enough space on the disk."};
const Failure accessDenied{5, "Access is denied."};
const Failure nameDeleted{64, "The specified network name is no longer available."};
const Failure invalidHandle{6, "The handle is invalid."};
const Failure noCode{std::nullopt, "the system gave no reason"};

Error errorOf(const Failure& failure) {
    return failure.code ? Error(failure.text, *failure.code) : Error(failure.text);
}

// Standard output as a run sees it: the pieces it took, then the answer it gives from the
// piece numbered failingWrite on (counting from 0), and, for a file on a disk, the flush's
// answer.
struct RecordedOutput {
    std::optional<std::size_t> failingWrite = std::nullopt;
    std::optional<Failure> writeFailure = std::nullopt;
    bool onDisk = false;
    std::optional<Failure> flushFailure = std::nullopt;

    std::vector<std::string> written = {};
    std::size_t writesAsked = 0;
    int flushes = 0;

    OutputChannel channel() {
        OutputChannel channel{.write = [this](std::string_view piece) -> Result<void> {
                                  const std::size_t index = writesAsked++;
                                  if (failingWrite && index >= *failingWrite) {
                                      return std::unexpected(errorOf(*writeFailure));
                                  }
                                  written.emplace_back(piece);
                                  return {};
                              },
                              .flush = {}};
        if (onDisk) {
            channel.flush = [this]() -> Result<void> {
                ++flushes;
                if (flushFailure) {
                    return std::unexpected(errorOf(*flushFailure));
                }
                return {};
            };
        }
        return channel;
    }
};

struct RunEnd {
    int status = 0;
    std::string errors;
};

// Three rows written through the output, then the run finished after a report that ended with
// reportStatus.
RunEnd runThreeRows(RecordedOutput& recorded, int reportStatus) {
    CheckedOutput output(recorded.channel());
    const OutputSink sink = output.sink();
    sink("row 1\n");
    sink("row 2\n");
    sink("row 3\n");
    RunEnd end;
    end.status =
        finishRun(reportStatus, output, [&end](std::string_view line) { end.errors += line; });
    return end;
}

// A reader that closed its end is no failure: the run keeps the report's status and says
// nothing. Any other failure of a write is said in one line, with the system's text, and
// makes the status 1, whatever the report's status was.
TEST(CheckedOutput, AWriteFailureIsReportedUnlessTheReaderWentAway) {
    const struct {
        const char* name;
        Failure failure;
        bool readerGone;
    } cases[] = {
        {"broken pipe", brokenPipe, true},
        {"pipe being closed", pipeClosing, true},
        {"pipe not connected (Wine)", notConnected, true},
        {"disk full", diskFull, false},
        {"access denied", accessDenied, false},
        {"network name deleted", nameDeleted, false},
        {"invalid handle", invalidHandle, false},
        {"no code", noCode, false},
    };
    for (const auto& c : cases) {
        for (const int reportStatus : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + ", report status " + std::to_string(reportStatus));
            RecordedOutput recorded{.failingWrite = 1, .writeFailure = c.failure};
            const RunEnd end = runThreeRows(recorded, reportStatus);
            EXPECT_EQ(end.status, c.readerGone ? reportStatus : 1);
            EXPECT_EQ(end.errors,
                      c.readerGone ? ""
                                   : "failed to write standard output: " + c.failure.text + "\n");
            EXPECT_EQ(recorded.written, std::vector<std::string>{"row 1\n"});
            EXPECT_EQ(recorded.writesAsked, 2U) << "nothing is written after a failure";
        }
    }
}

// A file on a disk is flushed once, after the last piece, and a failure the flush tells counts
// as a write's would: a share may hold a failed write back until then.
TEST(CheckedOutput, AFileOnADiskIsFlushedAndItsFailureCounts) {
    const struct {
        const char* name;
        std::optional<Failure> flushFailure;
        int status;
        std::string errors;
    } cases[] = {
        {"flushed", std::nullopt, 0, ""},
        {"the share's name is gone", nameDeleted, 1,
         "failed to write standard output: " + nameDeleted.text + "\n"},
        {"the disk is full", diskFull, 1,
         "failed to write standard output: " + diskFull.text + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedOutput recorded{.onDisk = true, .flushFailure = c.flushFailure};
        const RunEnd end = runThreeRows(recorded, 0);
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(end.errors, c.errors);
        EXPECT_EQ(recorded.flushes, 1);
        EXPECT_EQ(recorded.written.size(), 3U);
    }
}

// What failed already is not flushed: the flush could only add a second failure.
TEST(CheckedOutput, AFailedFileIsNotFlushed) {
    RecordedOutput recorded{
        .failingWrite = 0, .writeFailure = diskFull, .onDisk = true, .flushFailure = nameDeleted};
    const RunEnd end = runThreeRows(recorded, 0);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.errors, "failed to write standard output: " + diskFull.text + "\n");
    EXPECT_EQ(recorded.flushes, 0);
}

// The failure keeps the system's code beside its text, and the failure it wraps.
TEST(CheckedOutput, TheFailureKeepsTheSystemsCode) {
    RecordedOutput recorded{.failingWrite = 0, .writeFailure = diskFull};
    CheckedOutput output(recorded.channel());
    output.sink()("row 1\n");
    const auto finished = output.finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().systemCode, diskFull.code);
    ASSERT_NE(finished.error().cause, nullptr);
    EXPECT_EQ(finished.error().cause->message, diskFull.text);
}

// Everything written: the report's own status stands, and nothing is said.
TEST(CheckedOutput, AllWrittenKeepsTheReportsStatus) {
    for (const int reportStatus : {0, 1}) {
        RecordedOutput recorded;
        const RunEnd end = runThreeRows(recorded, reportStatus);
        EXPECT_EQ(end.status, reportStatus);
        EXPECT_EQ(end.errors, "");
        EXPECT_EQ(recorded.written.size(), 3U);
    }
}

} // namespace
} // namespace chipsheet
