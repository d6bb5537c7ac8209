// The floor of a chipsheet run: only the work no implementation can avoid. It starts, runs
// "reg query HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0 /v NAME" for the four values,
// one after another, captures each one's output and waits for it, and ends. It takes every
// shortcut chipsheet may not: reg.exe straight from the system folder (no search), standard
// output and standard error in one pipe drained by the main thread (no second reader), and
// the output left unparsed.
//
// Exit status 0 when all four queries ran and exited with 0, else 1, so a floor that did less
// than its work does not pass unnoticed.
#include <windows.h>

#include <string>

namespace {

bool runQuery(const std::wstring& reg, const wchar_t* name, HANDLE nul) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        return false;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring command =
        L"reg query HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0 /v ";
    command += name;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(reg.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }

    std::string output;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        output.append(chunk, got);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status == 0 && !output.empty();
}

} // namespace

int main() {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    const std::wstring reg = std::wstring(system, length) + L"\\reg.exe";

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
    bool allRan = true;
    for (const wchar_t* name :
         {L"VendorIdentifier", L"ProcessorNameString", L"Identifier", L"~MHz"}) {
        allRan = runQuery(reg, name, nul) && allRan;
    }
    CloseHandle(nul);
    return allRan ? 0 : 1;
}
