#include "platform/tool_search_win.h"

#include <windows.h>

namespace chipsheet {

namespace {

// A variable defined with an empty value is not the same as one that is not defined: both
// read as zero characters, and only the error code tells them apart.
std::optional<std::wstring> environmentVariable(const std::wstring& name) {
    std::wstring value(256, L'\0');
    while (true) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::wstring();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // Too small: length is the size needed, with the terminating NUL.
        value.assign(length, L'\0');
    }
}

bool isExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

struct fileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

std::optional<fileIdentity> identityOf(const std::wstring& path) {
    // No access rights are needed to read the identity; sharing everything disturbs nobody.
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (ok == 0) {
        return std::nullopt;
    }
    return fileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// A file that cannot be opened is the same as nothing: the search then refuses to run.
bool isSameFile(const std::wstring& a, const std::wstring& b) {
    const auto first = identityOf(a);
    const auto second = identityOf(b);
    return first && second && first->volume == second->volume &&
           first->indexHigh == second->indexHigh && first->indexLow == second->indexLow;
}

} // namespace

toolSearchSystem windowsToolSearchSystem() {
    return {
        .environment = environmentVariable,
        .isFile = isExistingFile,
        .sameFile = isSameFile,
    };
}

} // namespace chipsheet
