#include "dump_command/machine_sources_win.h"

#include "platform/machine_answers_win.h"
#include "windows/system_library_win.h"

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

} // namespace

MachineSources liveMachineSources() {
    return {
        .answers = liveMachineAnswers(),
        .systemVersion = windowsVersion,
        .codePages = codePages,
    };
}

} // namespace chipsheet
