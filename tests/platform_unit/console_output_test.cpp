#include "platform/console_output_win.h"
#include "report/checked_output.h"
#include "windows/owned_handle_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace chipsheet {
namespace {

// Standard output is the handle while the object lives.
class StandardOutputAs {
  public:
    explicit StandardOutputAs(HANDLE handle) : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    StandardOutputAs(const StandardOutputAs&) = delete;
    StandardOutputAs& operator=(const StandardOutputAs&) = delete;
    ~StandardOutputAs() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }

  private:
    HANDLE saved_;
};

// A pipe that does not wait for its reader (as some shells' pipes are set) takes what fits in
// its buffer and says how much: the sink writes the rest again until the reader has it all.
TEST(StandardOutputSink, WritesAllOfAPieceThatThePipeTakesInParts) {
    const std::wstring name =
        L"\\\\.\\pipe\\chipsheet-partial-writes-" + std::to_wstring(GetCurrentProcessId());
    constexpr DWORD pipeBuffer = 4096;
    OwnedHandle writeEnd(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                          PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, pipeBuffer, pipeBuffer,
                                          0, nullptr));
    ASSERT_TRUE(writeEnd) << GetLastError();
    OwnedHandle readEnd(
        CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(readEnd) << GetLastError();

    std::string received;
    std::thread reader([&received, &readEnd] {
        std::string chunk(1000, '\0');
        DWORD got = 0;
        while (ReadFile(readEnd.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got,
                        nullptr) != 0 &&
               got > 0) {
            received.append(chunk.data(), got);
            Sleep(1); // slower than the writer, so the buffer fills
        }
    });
    const HANDLE savedOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, writeEnd.get());
    const std::string piece = std::string(64 * pipeBuffer, 'r') + "\n";
    standardOutputSink()(piece);
    SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
    writeEnd.reset();
    reader.join();

    EXPECT_EQ(received.size(), piece.size());
    EXPECT_TRUE(received == piece); // not shown: a quarter of a megabyte
}

// A pipe's flush waits until its reader has read everything, so finishing a report into a pipe
// whose reader is busy elsewhere must not flush. Should it, the reader drains the pipe after the
// wait, which lets the flush return, and the test fails rather than hangs.
TEST(StandardOutputChannel, APipeIsNotFlushed) {
    OwnedHandle readEnd;
    OwnedHandle writeEnd;
    ASSERT_NE(CreatePipe(readEnd.receive(), writeEnd.receive(), nullptr, 0), 0) << GetLastError();
    Result<void> finished;
    {
        const StandardOutputAs output(writeEnd.get());
        CheckedOutput checked(standardOutputChannel());
        checked.sink()("row\n");
        auto finishing = std::async(std::launch::async, [&checked] { return checked.finish(); });
        const bool returned =
            finishing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        std::string chunk(16, '\0');
        DWORD got = 0;
        EXPECT_NE(
            ReadFile(readEnd.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr),
            0);
        EXPECT_EQ(chunk.substr(0, got), "row\n");
        finished = finishing.get();
        EXPECT_TRUE(returned) << "finishing waited for the pipe's reader";
    }
    EXPECT_TRUE(finished) << finished.error().message;
}

// A file on a disk is flushed at the end, where a share tells a failure it held back; a
// character device such as NUL is not.
TEST(StandardOutputChannel, OnlyAFileOnADiskIsFlushed) {
    wchar_t folder[MAX_PATH + 1]{};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0U);
    const std::wstring path = std::wstring(folder) + L"chipsheet-channel-" +
                              std::to_wstring(GetCurrentProcessId()) + L".txt";
    OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(file) << GetLastError();
    OwnedHandle nul(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(nul) << GetLastError();
    {
        const StandardOutputAs output(file.get());
        const OutputChannel channel = standardOutputChannel();
        ASSERT_TRUE(channel.flush);
        EXPECT_TRUE(channel.write("row\n"));
        EXPECT_TRUE(channel.flush());
    }
    const StandardOutputAs output(nul.get());
    EXPECT_FALSE(standardOutputChannel().flush);
}

// A pipe whose reader has closed its end is no failure of the run, whatever code the system
// gives for it.
TEST(StandardOutputChannel, APipeWhoseReaderWentAwayIsNoFailure) {
    OwnedHandle readEnd;
    OwnedHandle writeEnd;
    ASSERT_NE(CreatePipe(readEnd.receive(), writeEnd.receive(), nullptr, 0), 0) << GetLastError();
    readEnd.reset();
    const StandardOutputAs output(writeEnd.get());
    CheckedOutput checked(standardOutputChannel());
    checked.sink()("row\n");
    const auto finished = checked.finish();
    EXPECT_TRUE(finished) << finished.error().message;
}

} // namespace
} // namespace chipsheet
