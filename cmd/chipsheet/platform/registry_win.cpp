#include "platform/registry_win.h"

#include "description/processor_registry.h"
#include "platform/child_process_win.h"
#include "platform/tool_search_win.h"
#include "platform/wide_text_win.h"

namespace chipsheet {

namespace {

constexpr const char* processorKey = "HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

} // namespace

regRun runRegQuery(const std::string& key, const std::string& name) {
    const auto program = findTool(L"reg", windowsToolSearchSystem());
    if (!program) {
        return regRun{
            .exitStatus = std::unexpected(program.error()), .output = {}, .errorOutput = {}};
    }
    // None of the words needs quoting.
    const std::wstring commandLine = L"reg query " + toWide(key) + L" /v " + toWide(name);
    capturedRun run = runCaptured(*program, commandLine);
    regRun record{.output = std::move(run.output), .errorOutput = std::move(run.errorOutput)};
    if (run.exitStatus) {
        record.exitStatus = static_cast<std::uint32_t>(*run.exitStatus);
    } else {
        record.exitStatus = std::unexpected(std::move(run.exitStatus.error()));
    }
    return record;
}

regRun runCPURegistryQuery(const std::string& name) {
    return runRegQuery(processorKey, name);
}

Result<std::string> regQuery(const std::string& key, const std::string& name) {
    return interpretRegRun(runRegQuery(key, name), name);
}

registryValues queryCPURegistry() {
    return readProcessorValues(runCPURegistryQuery);
}

} // namespace chipsheet
