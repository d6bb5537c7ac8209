#include "platform/registry_win.h"

#include "tools/tool_launch.h"
#include "tools/tool_runner_win.h"
#include "tools/tool_search.h"
#include "tools/tool_search_system_win.h"
#include "windows/system_message_win.h"
#include "windows/wide_text_win.h"

#include <windows.h>

#include <array>

namespace chipsheet {

namespace {

constexpr const char* processorKey = "HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The system directory, from which the command interpreter is taken.
Result<std::wstring> systemDirectory() {
    std::array<wchar_t, MAX_PATH + 1> buffer{};
    const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0) {
        return std::unexpected(systemError("no system directory", GetLastError()));
    }
    if (length >= buffer.size()) {
        return std::unexpected(Error("no system directory: its path is longer than " +
                                     std::to_string(MAX_PATH) + " characters"));
    }
    return std::wstring(buffer.data(), length);
}

// The query run with the file the search gave, or the search's failure.
ToolRun runFoundReg(const Result<std::wstring>& program, const std::string& key,
                    const std::string& name) {
    if (!program) {
        return ToolRun{
            .exitStatus = std::unexpected(program.error()), .output = {}, .errorOutput = {}};
    }
    const std::array<std::wstring, 4> arguments = {L"query", toWide(key), L"/v", toWide(name)};
    const auto launch = toolLaunchFor(*program, L"reg", systemDirectory(), arguments);
    if (!launch) {
        return ToolRun{
            .exitStatus = std::unexpected(launch.error()), .output = {}, .errorOutput = {}};
    }
    return runCaptured(*launch);
}

Result<std::wstring> findReg() {
    return findTool(L"reg", windowsToolSearchSystem());
}

} // namespace

// One search serves the four queries, made at the first of them: a report whose topology
// failed runs none and searches for nothing. A search is not cheap: under Wine it takes close to
// a millisecond, as a name missing from the system directory (reg.com) is looked for among all
// its entries in any case.
std::function<ToolRun(const std::string& name)> cpuRegistryRuns() {
    return runsAfterFirstSearch(findReg,
                                [](const Result<std::wstring>& program, const std::string& name) {
                                    return runFoundReg(program, processorKey, name);
                                });
}

} // namespace chipsheet
