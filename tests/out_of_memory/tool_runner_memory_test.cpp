#include "fixtures/fixture_tool_path.h"
#include "out_of_memory/allocation_limit.h"
#include "tools/tool_runner_win.h"
#include "windows/system_message_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace chipsheet {
namespace {

// A tool that prints more than there is memory for fails its run, whichever stream it fills:
// the value is then absent and the report goes on. Standard error is read on the thread pool,
// where a failure that escaped would end the program.
TEST(RunCaptured, AStreamLargerThanTheMemoryFailsTheRunNotTheProgram) {
    constexpr std::size_t largestAllocation = std::size_t{4} << 20;
    const std::wstring size = std::to_wstring(4 * largestAllocation);
    const struct {
        std::wstring arguments;
        std::string failure;
    } cases[] = {
        {L"spew 0 " + size + L" 0", "reading standard error: "},
        {L"spew " + size + L" 0 0", "reading standard output: "},
    };
    const std::string noMemory = systemMessage(ERROR_NOT_ENOUGH_MEMORY);
    for (const auto& c : cases) {
        ToolRun run;
        {
            const AllocationLimit limit(largestAllocation);
            run = runCaptured(
                {.program = fixtureToolPath(), .commandLine = L"fixture_tool " + c.arguments});
        }
        ASSERT_FALSE(run.exitStatus.has_value()) << c.failure;
        EXPECT_EQ(run.exitStatus.error().message, c.failure + noMemory);
        EXPECT_LE(run.output.size() + run.errorOutput.size(), largestAllocation) << c.failure;
    }
}

} // namespace
} // namespace chipsheet
