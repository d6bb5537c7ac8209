#include "tools/tool_search_system_win.h"

#include "tools/file_identity.h"
#include "windows/owned_handle_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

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

std::optional<FileIdentity> identityOf(const std::wstring& path) {
    // No access rights are needed to read the identity; sharing everything disturbs nobody.
    const OwnedHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file.get(), &info) == 0) {
        return std::nullopt;
    }
    FileIdentity identity{
        .volumeSerial = info.dwVolumeSerialNumber,
        .fileId = std::nullopt,
        .fileIndex = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
    };
    // Where the file system has no 128-bit ids (before Windows 8, some file systems), the call
    // fails and the 64-bit index decides.
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(file.get(), FileIdInfo, &id, sizeof id) != 0) {
        identity.volumeSerial = id.VolumeSerialNumber;
        identity.fileId.emplace();
        std::copy(std::begin(id.FileId.Identifier), std::end(id.FileId.Identifier),
                  identity.fileId->begin());
    }
    return identity;
}

// A file that cannot be opened is the same as nothing: the search then refuses to run.
bool isSameFile(const std::wstring& a, const std::wstring& b) {
    const auto first = identityOf(a);
    const auto second = identityOf(b);
    return first && second && isSameFileIdentity(*first, *second);
}

} // namespace

ToolSearchSystem windowsToolSearchSystem() {
    return {
        .environment = environmentVariable,
        .isFile = isExistingFile,
        .sameFile = isSameFile,
    };
}

} // namespace chipsheet
