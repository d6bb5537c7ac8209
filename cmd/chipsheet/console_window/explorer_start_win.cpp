/*
 * Answers each question of decideExplorerStart from Windows for the running process and bundles
 * the answers as StartSurroundings. The parent id comes from ntdll and the shell window's owner
 * from user32, each looked up by findSystemFunction only inside the question that needs it.
 * Creation times of this process and of any other come from GetProcessTimes, so they are on one
 * clock and compare directly. Every failure carries the failing call's name and, through
 * systemError, the system's code.
 */
#include "console_window/explorer_start_win.h"

#include "windows/owned_handle_win.h"
#include "windows/system_library_win.h"
#include "windows/system_message_win.h"

#include <windows.h>
#include <winternl.h>

#include <array>
#include <cstdio>
#include <string>

namespace chipsheet {

namespace {

// A null or invalid handle means no standard output at all; GetConsoleMode fails on files and
// pipes, so only a console answers true.
bool outputIsConsole() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return output != nullptr && output != INVALID_HANDLE_VALUE &&
           GetConsoleMode(output, &mode) != 0;
}

Result<std::uint32_t> consoleProcessCount() {
    // The count is returned whole even when the list does not fit.
    std::array<DWORD, 2> processes{};
    // Two slots are enough, since the decision only asks whether the count is 1: with three
    // processes attached, the call still returns 3.
    const DWORD count =
        GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size()));
    // The count always includes this process, so zero can only mean the call failed.
    if (count == 0) {
        const DWORD code = GetLastError();
        return std::unexpected(systemError("GetConsoleProcessList", code));
    }
    return count;
}

std::string statusText(NTSTATUS status) {
    // Eleven chars hold "0x", eight hex digits and the terminator.
    std::array<char, 11> text{};
    std::snprintf(text.data(), text.size(), "0x%08lx", static_cast<unsigned long>(status));
    return text.data();
}

Result<std::uint32_t> parentProcessId() {
    using QueryFunction = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = findSystemFunction<QueryFunction>("ntdll.dll", "NtQueryInformationProcess");
    if (!query) {
        return std::unexpected(std::move(query.error()));
    }
    PROCESS_BASIC_INFORMATION information{};
    const NTSTATUS status = (*query)(GetCurrentProcess(), ProcessBasicInformation, &information,
                                     sizeof information, nullptr);
    // Any status with the high bit set counts as failure, warnings included, as NT_SUCCESS treats
    // them.
    if (status < 0) {
        return std::unexpected(
            Error("NtQueryInformationProcess failed with status " + statusText(status)));
    }
    // Narrowed from ULONG_PTR to the 32-bit id that OpenProcess takes.
    return static_cast<std::uint32_t>(information.InheritedFromUniqueProcessId);
}

Result<std::optional<std::uint32_t>> shellProcessId() {
    auto shellWindow = findSystemFunction<HWND(WINAPI*)()>("user32.dll", "GetShellWindow");
    if (!shellWindow) {
        return std::unexpected(std::move(shellWindow.error()));
    }
    auto windowOwner =
        findSystemFunction<DWORD(WINAPI*)(HWND, DWORD*)>("user32.dll", "GetWindowThreadProcessId");
    if (!windowOwner) {
        return std::unexpected(std::move(windowOwner.error()));
    }
    HWND window = (*shellWindow)();
    // No shell window is an answer rather than a failure; the decision reports it in words of its
    // own.
    if (window == nullptr) {
        return std::nullopt;
    }
    DWORD processId = 0;
    // The call returns the owning thread's id, and zero means it failed.
    if ((*windowOwner)(window, &processId) == 0) {
        const DWORD code = GetLastError();
        return std::unexpected(systemError("GetWindowThreadProcessId", code));
    }
    return processId;
}

std::uint64_t ticksOf(const FILETIME& time) {
    // Joining the two halves gives one tick count, so creation times compare as plain integers.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// whose names the process in a failure's text, after the call's name.
Result<std::uint64_t> creationTimeOf(HANDLE process, const std::string& whose) {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetProcessTimes(process, &created, &exited, &kernel, &user) == 0) {
        const DWORD code = GetLastError();
        return std::unexpected(systemError("GetProcessTimes" + whose, code));
    }
    return ticksOf(created);
}

Result<ProcessFacts> processFacts(std::uint32_t processId) {
    // GetLastError is read when the lambda is called, so it must be called right after the failing
    // call, before any other call can change the code.
    const auto failed = [processId](const char* call) {
        const DWORD code = GetLastError();
        return std::unexpected(
            systemError(std::string(call) + " of process " + std::to_string(processId), code));
    };
    // The handle is closed on every return, and both facts are read through this one handle.
    OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
        return failed("OpenProcess");
    }
    // The suffix makes a failure read "GetProcessTimes of process N".
    auto created = creationTimeOf(process.get(), " of process " + std::to_string(processId));
    if (!created) {
        return std::unexpected(std::move(created.error()));
    }
    ProcessFacts facts{.image = {}, .creationTime = *created};
    // Image paths may be longer than MAX_PATH; the call says so rather than cutting the path.
    std::wstring path(MAX_PATH, L'\0');
    // Sizes go 260, 520, 1040, and so on up to 33280; a failure at 33280 is reported rather than
    // doubled again.
    for (;;) {
        auto length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length) != 0) {
            // On success, length is the count of characters written without the NUL, so the resize
            // drops the padding.
            path.resize(length);
            facts.image = std::move(path);
            return facts;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) {
            return failed("QueryFullProcessImageNameW");
        }
        path.resize(path.size() * 2);
    }
}

Result<std::uint64_t> ownCreationTime() {
    // An empty suffix names only the call, since the process is this one.
    return creationTimeOf(GetCurrentProcess(), "");
}

} // namespace

StartSurroundings liveStartSurroundings() {
    return {
        .outputIsConsole = outputIsConsole,
        .consoleProcessCount = consoleProcessCount,
        .parentProcessId = parentProcessId,
        .shellProcessId = shellProcessId,
        .processFacts = processFacts,
        .ownCreationTime = ownCreationTime,
    };
}

ExplorerStart explorerStart() {
    // Tests can call decideExplorerStart with answers of their own; this is the one path that asks
    // Windows.
    return decideExplorerStart(liveStartSurroundings());
}

} // namespace chipsheet
