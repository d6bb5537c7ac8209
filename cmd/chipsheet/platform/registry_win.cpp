#include "platform/registry_win.h"

#include "description/reg_output.h"
#include "description/tool_launch.h"
#include "description/white_space.h"
#include "platform/child_process_win.h"
#include "platform/tool_search_win.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <array>

namespace chipsheet {

namespace {

constexpr const char* processorKey = "HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The values read, in this order.
constexpr std::array<const char*, 4> processorValues = {
    "VendorIdentifier",
    "ProcessorNameString",
    "Identifier",
    "~MHz",
};

// The system directory, from which the command interpreter is taken; empty when unknown.
std::wstring systemDirectory() {
    std::array<wchar_t, MAX_PATH + 1> buffer{};
    const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    return length == 0 || length >= buffer.size() ? std::wstring()
                                                  : std::wstring(buffer.data(), length);
}

} // namespace

Result<std::string> regQuery(const std::string& key, const std::string& name) {
    const auto program = findTool(L"reg", windowsToolSearchSystem());
    if (!program) {
        return std::unexpected(Error::wrap(program.error(), ""));
    }
    const std::array<std::wstring, 4> arguments = {L"query", toWide(key), L"/v", toWide(name)};
    const auto launch = toolLaunchFor(*program, systemDirectory(), arguments);
    if (!launch) {
        return std::unexpected(Error::wrap(launch.error(), ""));
    }
    capturedRun run = runCaptured(launch->program, launch->commandLine);
    const std::string errorText(trimWhiteSpace(run.errorOutput));
    if (!run.exitStatus) {
        return std::unexpected(Error::wrap(run.exitStatus.error(), errorText));
    }
    if (*run.exitStatus != 0) {
        return std::unexpected(
            Error::wrap(Error("exit status " + std::to_string(*run.exitStatus)), errorText));
    }
    return parseRegOutput(run.output, name);
}

registryValues queryCPURegistry() {
    registryValues values;
    for (const char* name : processorValues) {
        if (auto value = regQuery(processorKey, name)) {
            values.emplace(name, std::move(*value));
        }
    }
    return values;
}

} // namespace chipsheet
