#include "fixtures/fixture_tool_path.h"
#include "tools/tool_launch.h"
#include "tools/tool_runner_win.h"
#include "windows/owned_handle_win.h"
#include "windows/system_message_win.h"
#include "windows/wide_text_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// The fixture started as a tool, with the arguments after its name.
ToolRun runFixture(const std::wstring& arguments) {
    return runCaptured({.program = fixtureToolPath(), .commandLine = L"fixture_tool " + arguments});
}

// A file name of this test process's own in the temporary folder.
std::wstring temporaryPath(std::wstring_view stem, std::wstring_view extension) {
    std::array<wchar_t, MAX_PATH + 1> directory{};
    const DWORD length = GetTempPathW(static_cast<DWORD>(directory.size()), directory.data());
    return std::wstring(directory.data(), length) + std::wstring(stem) + L"-" +
           std::to_wstring(GetCurrentProcessId()) + std::wstring(extension);
}

const ToolLaunch missingProgram = {.program = L"C:\\no such directory\\reg.exe",
                                   .commandLine = L"reg query"};

TEST(RunCaptured, DrainsBothStreamsAtOnceAndReportsTheExitStatus) {
    // Standard error fills up first: a caller that read standard output to its end before
    // standard error would wait forever on a child stalled on a full pipe.
    constexpr unsigned long size = 1UL << 20;
    const auto run =
        runFixture(L"spew " + std::to_wstring(size) + L" " + std::to_wstring(size) + L" 3");
    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(*run.exitStatus, 3U);
    EXPECT_EQ(run.output, std::string(size, 'o'));
    EXPECT_EQ(run.errorOutput, std::string(size, 'e'));
}

TEST(RunCaptured, StandardInputIsTheNullDevice) {
    // This process's own standard input holds data the child must not see.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0), 0);
    DWORD written = 0;
    WriteFile(writeEnd, "not for the child", 17, &written, nullptr);
    CloseHandle(writeEnd);
    const HANDLE savedInput = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, readEnd);

    const auto run = runFixture(L"stdin");

    SetStdHandle(STD_INPUT_HANDLE, savedInput);
    CloseHandle(readEnd);
    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(run.output, "0");
}

TEST(RunCaptured, AProgramThatCannotStartIsAnError) {
    const auto run = runCaptured(missingProgram);
    ASSERT_FALSE(run.exitStatus.has_value());
    // The reason is the system's text for the code, as everywhere else an error code is shown.
    const std::string prefix = "starting C:\\no such directory\\reg.exe: ";
    const std::string& message = run.exitStatus.error().message;
    EXPECT_TRUE(message == prefix + systemMessage(ERROR_PATH_NOT_FOUND) ||
                message == prefix + systemMessage(ERROR_FILE_NOT_FOUND))
        << message;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput, "");
}

// The names of the pipes behind a child's standard output and standard error, as the child
// sees them ("\Device\NamedPipe\...").
std::vector<std::wstring> childPipeNames() {
    const auto run = runFixture(L"pipe-names");
    EXPECT_TRUE(run.exitStatus.has_value());
    std::vector<std::wstring> names;
    std::size_t start = 0;
    for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1) {
        names.emplace_back(run.output.begin() + static_cast<std::ptrdiff_t>(start),
                           run.output.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return names;
}

// Another process that holds the names of the pipes the last run used must not make the next
// run fail, as it would if the pipes were named after something that repeats (the process and
// an address, say).
TEST(RunCaptured, PipeNamesCannotBeTakenInAdvance) {
    const auto first = childPipeNames();
    ASSERT_EQ(first.size(), 2U);
    std::vector<HANDLE> squatted;
    for (const auto& name : first) {
        const std::wstring prefix = L"\\Device\\NamedPipe\\";
        ASSERT_EQ(name.rfind(prefix, 0), 0U);
        const std::wstring path = L"\\\\.\\pipe\\" + name.substr(prefix.size());
        const HANDLE pipe =
            CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
        squatted.push_back(pipe);
    }

    const auto second = childPipeNames();

    for (const HANDLE pipe : squatted) {
        CloseHandle(pipe);
    }
    ASSERT_EQ(second.size(), 2U);
    EXPECT_NE(second[0], first[0]);
    EXPECT_NE(second[1], first[1]);
    EXPECT_NE(second[0], second[1]);
}

// Started by a process without a console (a service, a detached process), the child must not
// be given a console, which on Windows comes with a window of its own.
TEST(RunCaptured, WithoutAConsoleTheChildGetsNone) {
    FreeConsole();
    const auto run = runFixture(L"console");
    AttachConsole(ATTACH_PARENT_PROCESS);
    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(run.output, "0");
}

// A batch file's interpreter, though, must pass its standard handles on to the programs it
// runs, which it does only for those that share its console: started without any, it would
// have each start in a console of its own and the output would never reach the pipes.
TEST(RunCaptured, WithoutAConsoleWhatABatchFileRunsWritesToThePipes) {
    const std::wstring wrapper = temporaryPath(L"chipsheet-wrapper", L".cmd");
    {
        const OwnedHandle file(CreateFileW(wrapper.c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        const std::string text = "@\"" + toNarrow(fixtureToolPath()) + "\" %*\r\n";
        DWORD written = 0;
        ASSERT_NE(
            WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr),
            0);
    }
    wchar_t system32[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryW(system32, MAX_PATH), 0U);
    const std::array<std::wstring, 4> arguments = {L"spew", L"3", L"2", L"0"};
    const auto launch = toolLaunchFor(wrapper, L"reg", system32, arguments);
    ASSERT_TRUE(launch.has_value()) << launch.error().message;

    FreeConsole();
    const auto run = runCaptured(*launch);
    AttachConsole(ATTACH_PARENT_PROCESS);
    DeleteFileW(wrapper.c_str());

    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(*run.exitStatus, 0U);
    EXPECT_EQ(run.output, "ooo");
    EXPECT_EQ(run.errorOutput, "ee");
}

// A shell that redirects a program's output hands it an inheritable handle to the file. The
// child gets its three standard handles and nothing else: a child that wrote through all it
// holds would otherwise write into that file, and one that left a program running would keep
// it open after this process had ended.
TEST(RunCaptured, TheChildInheritsOnlyItsStandardHandles) {
    const std::wstring path = temporaryPath(L"chipsheet-redirected", L".txt");
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    OwnedHandle redirected(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(redirected);

    const auto run = runFixture(L"write-inherited");
    redirected.reset();
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    const BOOL found = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
    DeleteFileW(path.c_str());

    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(run.output, "0");
    ASSERT_NE(found, 0);
    EXPECT_EQ(attributes.nFileSizeLow, 0U);
}

// Counts this process's open handles by asking about every handle value in a range wide
// enough for a test program (GetProcessHandleCount is no help under Wine, which reports 0).
int openHandleCount() {
    int count = 0;
    for (std::uintptr_t value = 4; value < 65536; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0) {
            ++count;
        }
    }
    return count;
}

TEST(RunCaptured, LeavesNoHandleOpen) {
    // The thread pool that reads standard error keeps its worker, and the worker's handles, from
    // its first use on; they are the pool's, not a run's.
    runFixture(L"spew 10 10 0");
    const int before = openHandleCount();
    for (int i = 0; i < 3; ++i) {
        runFixture(L"spew 10 10 0");
        runCaptured(missingProgram);
    }
    EXPECT_EQ(openHandleCount(), before);
}

} // namespace
} // namespace chipsheet
