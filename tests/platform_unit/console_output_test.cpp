#include "platform/console_output_win.h"
#include "windows/owned_handle_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace chipsheet {
namespace {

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

} // namespace
} // namespace chipsheet
