// The floor of a chipsheet run: the work every implementation must do, done the cheapest
// correct way. It reads the process's affinity, makes both topology calls (the size, then the
// records), executes the six CPUID leaves, runs "reg query
// HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0 /v NAME" for the four values one after
// another, capturing each one's standard output and standard error apart and waiting for it,
// writes one row for each fact, and ends. reg.exe is started the way chipsheet starts it: with
// exactly its three standard handles to inherit, sharing the console when there is one, else
// without any (DETACHED_PROCESS), which is what costs least. The two streams must be read at the
// same time, or a full one stalls the child; with anonymous pipes, which have no name to guess or
// take, that takes a second reader, and the cheapest one measured is a work item of the thread
// pool, whose worker serves all four runs. It takes every shortcut chipsheet may not: reg.exe
// straight from the system folder (no search), the output left unparsed and the rows written in one
// write.
//
// Exit status 0 when every step worked and all four queries exited with 0, else 1, so a floor
// that did less than its work does not pass unnoticed.
#include <windows.h>

#include <cpuid.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool hasConsole() {
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(screen);
    return true;
}

struct PipeRead {
    HANDLE pipe = nullptr;
    std::string data;
    HANDLE ended = nullptr;
};

void drain(PipeRead& read) {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(read.pipe, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        read.data.append(chunk, got);
    }
    CloseHandle(read.pipe);
}

void CALLBACK drainOnPool(PTP_CALLBACK_INSTANCE instance, void* context) {
    auto* read = static_cast<PipeRead*>(context);
    drain(*read);
    SetEventWhenCallbackReturns(instance, read->ended);
}

bool runQuery(const std::wstring& reg, const wchar_t* name, HANDLE nul, DWORD flags,
              std::string& output) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    PipeRead out;
    PipeRead err;
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    if (!CreatePipe(&out.pipe, &outWrite, &inheritable, 0) ||
        !CreatePipe(&err.pipe, &errWrite, &inheritable, 0)) {
        return false;
    }
    SetHandleInformation(out.pipe, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err.pipe, HANDLE_FLAG_INHERIT, 0);
    err.ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (err.ended == nullptr || !TrySubmitThreadpoolCallback(drainOnPool, &err, nullptr)) {
        return false;
    }

    // reg gets exactly its three standard handles, as it must: nothing else this process holds.
    HANDLE inherited[] = {nul, outWrite, errWrite};
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<char> listMemory(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize) ||
        !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof(inherited), nullptr, nullptr)) {
        return false;
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = outWrite;
    startup.StartupInfo.hStdError = errWrite;
    startup.lpAttributeList = list;
    std::wstring command =
        L"reg query HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0 /v ";
    command += name;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(reg.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                        &startup.StartupInfo, &process);
    DeleteProcThreadAttributeList(list);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    drain(out);
    WaitForSingleObject(err.ended, INFINITE);
    CloseHandle(err.ended);
    if (!started) {
        return false;
    }
    output = std::move(out.data);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status == 0 && !output.empty() && err.data.empty();
}

void addRow(std::string& rows, const char* label, const std::string& value) {
    std::string padded = std::string(label) + ":";
    padded.resize(21, ' ');
    rows += padded + value + "\n";
}

} // namespace

int main() {
    bool allRan = true;
    std::string rows;

    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    allRan = GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) != 0 && allRan;
    addRow(rows, "CPU(s)", std::to_string(__builtin_popcountll(processMask)));

    DWORD length = 0;
    GetLogicalProcessorInformationEx(RelationAll, nullptr, &length);
    std::vector<std::uint64_t> records((length + 7) / 8);
    allRan =
        GetLogicalProcessorInformationEx(
            RelationAll, reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(records.data()),
            &length) != 0 &&
        allRan;
    addRow(rows, "Topology bytes", std::to_string(length));

    std::uint32_t words = 0;
    for (const unsigned leaf : {0x0U, 0x1U, 0x7U, 0x40000000U, 0x80000000U, 0x80000001U}) {
        unsigned int eax = 0;
        unsigned int ebx = 0;
        unsigned int ecx = 0;
        unsigned int edx = 0;
        __cpuid_count(leaf, 0, eax, ebx, ecx, edx);
        words ^= eax ^ ebx ^ ecx ^ edx;
    }
    addRow(rows, "CPUID", std::to_string(words));

    std::array<wchar_t, MAX_PATH> system{};
    const UINT systemLength = GetSystemDirectoryW(system.data(), MAX_PATH);
    if (systemLength == 0 || systemLength >= MAX_PATH) {
        return 1;
    }
    const std::wstring reg = std::wstring(system.data(), systemLength) + L"\\reg.exe";
    const DWORD flags = hasConsole() ? 0 : DETACHED_PROCESS;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
    for (const wchar_t* name :
         {L"VendorIdentifier", L"ProcessorNameString", L"Identifier", L"~MHz"}) {
        std::string output;
        allRan = runQuery(reg, name, nul, flags, output) && allRan;
        addRow(rows, "reg output", std::to_string(output.size()));
    }
    CloseHandle(nul);

    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), rows.data(), static_cast<DWORD>(rows.size()),
              &written, nullptr);
    return allRan ? 0 : 1;
}
