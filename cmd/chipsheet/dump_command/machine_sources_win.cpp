#include "dump_command/machine_sources_win.h"

#include "platform/logical_cpus_win.h"
#include "platform/registry_win.h"
#include "platform/topology_win.h"
#include "probe/cpuid_amd64.h"
#include "windows/system_library_win.h"
#include "windows/system_message_win.h"

#include <windows.h>

#include <string>

namespace chipsheet {

namespace {

// The version the system itself reports: RtlGetVersion is not steered by the manifest.
std::string windowsVersion() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto query = findSystemFunction<RtlGetVersionFunction>("ntdll.dll", "RtlGetVersion");
    if (!query) {
        return "Windows (version unknown)";
    }
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if ((*query)(&version) != 0) {
        return "Windows (version unknown)";
    }
    return "Windows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + " build " +
           std::to_string(version.dwBuildNumber);
}

// reg.exe writes to a pipe in the console's output code page; without a console, the system's
// defaults decide.
CodePages codePages() {
    return {.console = GetConsoleOutputCP(), .oem = GetOEMCP(), .ansi = GetACP()};
}

Result<TopologyCall> liveTopologyQuery() {
    auto query = findTopologyQuery();
    if (!query) {
        return std::unexpected(std::move(query.error()));
    }
    return topologyCallOf(*query);
}

} // namespace

MachineSources liveMachineSources() {
    return {
        .processAffinity = readProcessAffinity,
        .processorCount = numberOfProcessors,
        .topologyQuery = liveTopologyQuery,
        .messageText = systemMessageText,
        .cpuid = cpuid,
        .regRuns = cpuRegistryRuns(),
        .systemVersion = windowsVersion,
        .codePages = codePages,
    };
}

} // namespace chipsheet
