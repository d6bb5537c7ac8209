#include "dump_command/whole_file_win.h"

#include "dump_command/dump_target.h"
#include "windows/owned_handle_win.h"
#include "windows/system_message_win.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace chipsheet {

namespace {

constexpr std::string_view deviceRefusal = "it is a device, not a file on a disk";
constexpr std::string_view folderRefusal = "it is a folder, not a file";
constexpr std::string_view noFullPathReason = "the system makes no full path of it";

// Enough tries that only a folder full of leftovers runs out.
constexpr std::uint32_t temporaryAttempts = 100;

struct TemporaryFile {
    OwnedHandle handle;
    std::wstring path;
};

// Marks the open file to be deleted when its last handle closes, or clears the mark.
Result<void> setDeleteOnClose(HANDLE file, bool deleteOnClose) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleteOnClose ? TRUE : FALSE;
    if (SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) ==
        0) {
        return std::unexpected(systemError(GetLastError()));
    }
    return {};
}

// Gives the open file the name newPath (as systemPathOf gives it), replacing a file there.
Result<void> renameOpenFile(HANDLE file, const std::wstring& newPath) {
    const std::size_t nameBytes = newPath.size() * sizeof(wchar_t);
    // The structure ends in the name; room for it and its terminating null follows.
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(newPath.begin(), newPath.end(),
              reinterpret_cast<wchar_t*>(buffer.data() + offsetof(FILE_RENAME_INFO, FileName)));
    if (SetFileInformationByHandle(file, FileRenameInfo, rename,
                                   static_cast<DWORD>(buffer.size())) == 0) {
        return std::unexpected(systemError(GetLastError()));
    }
    return {};
}

// A new file beside the target that no one else has opened. Until the mark is cleared, the
// system deletes it when this process lets go of it, however that happens: a process that is
// killed while it writes (a large dump takes a while) leaves nothing behind.
Result<TemporaryFile> createTemporaryBeside(const std::wstring& fullPath) {
    const std::uint32_t base = GetCurrentProcessId() << 8;
    for (std::uint32_t attempt = 0; attempt < temporaryAttempts; ++attempt) {
        std::wstring path = temporaryPathBeside(fullPath, base + attempt);
        OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            if (auto marked = setDeleteOnClose(file.get(), true); !marked) {
                file.reset();
                DeleteFileW(path.c_str());
                return std::unexpected(std::move(marked.error()));
            }
            return TemporaryFile{std::move(file), std::move(path)};
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            return std::unexpected(systemError(code));
        }
    }
    return std::unexpected(systemError(ERROR_FILE_EXISTS));
}

// The file that a link at fullPath leads to, or fullPath itself when it is no link or names
// nothing yet. A redirection writes through a symbolic link, and so does the dump: replacing
// the link by a file would leave the file it leads to as it was.
Result<std::wstring> linkedFile(const std::wstring& fullPath) {
    OwnedHandle file(CreateFileW(fullPath.c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            return fullPath;
        }
        return std::unexpected(systemError(code));
    }
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD needed = GetFinalPathNameByHandleW(file.get(), nullptr, 0, flags);
    if (needed == 0) {
        return std::unexpected(systemError(GetLastError()));
    }
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetFinalPathNameByHandleW(file.get(), buffer.data(), needed, flags);
    if (length == 0 || length >= needed) {
        return std::unexpected(systemError(GetLastError()));
    }
    return std::wstring(buffer.data(), length);
}

// Every byte reaches the file and the disk, or the first failure is the answer.
Result<void> writeAndFlush(HANDLE file, std::string_view bytes) {
    constexpr std::size_t largestWrite = 1U << 20;
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
        DWORD written = 0;
        if (WriteFile(file, bytes.data(), size, &written, nullptr) == 0) {
            return std::unexpected(systemError(GetLastError()));
        }
        // A file system that takes nothing and reports no error has no room left.
        if (written == 0) {
            return std::unexpected(systemError(ERROR_DISK_FULL));
        }
        bytes.remove_prefix(written);
    }
    if (FlushFileBuffers(file) == 0) {
        return std::unexpected(systemError(GetLastError()));
    }
    return {};
}

} // namespace

Result<std::wstring> diskFileTarget(const std::wstring& path) {
    // A name of blanks alone has no full path, and the call fails without setting a code: the
    // thread's code is cleared first, so that an older one is not taken for its reason.
    SetLastError(ERROR_SUCCESS);
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return std::unexpected(systemError(GetLastError(), noFullPathReason));
    }
    std::vector<wchar_t> buffer(needed);
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    if (length == 0) {
        return std::unexpected(systemError(GetLastError(), noFullPathReason));
    }
    // Only a current folder that changed between the two calls makes the path longer; the
    // system sets no error for it.
    if (length >= needed) {
        return std::unexpected(Error("the current folder changed while the path was resolved"));
    }
    std::wstring fullPath(buffer.data(), length);
    switch (classifyFullPath(fullPath)) {
    case TargetKind::device:
        return std::unexpected(Error(std::string(deviceRefusal)));
    case TargetKind::folder:
        return std::unexpected(Error(std::string(folderRefusal)));
    case TargetKind::diskFile:
        break;
    }
    const DWORD attributes = GetFileAttributesW(fullPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::unexpected(Error(std::string(folderRefusal)));
    }
    return fullPath;
}

Result<void> writeWholeFile(const std::wstring& fullPath, std::string_view bytes) {
    const auto destination = linkedFile(fullPath);
    if (!destination) {
        return std::unexpected(destination.error());
    }
    auto created = createTemporaryBeside(*destination);
    if (!created) {
        return std::unexpected(std::move(created.error()));
    }
    auto& [file, temporary] = *created;
    Result<void> written = writeAndFlush(file.get(), bytes);
    // Whole: the file may stay once it is closed, and is moved into place through the handle it
    // was written by, before it is closed, so that no other file put at its name meanwhile can
    // take its place. A process killed between clearing the mark and the rename still leaves
    // the whole temporary file behind, and that moment cannot be closed: no call does both, and
    // renaming first would have a process killed before the mark is cleared delete the file it
    // had just put in the target's place, the user's old file gone with it.
    bool marked = true;
    if (written) {
        written = setDeleteOnClose(file.get(), false);
        marked = !written;
    }
    if (written) {
        written = renameOpenFile(file.get(), systemPathOf(*destination));
    }
    if (!written && !marked) {
        marked = setDeleteOnClose(file.get(), true).has_value();
    }
    // Closing is checked too: it is the file system's last chance to report a failure, which
    // after the rename is still told, though the target then holds the whole, flushed dump. A
    // file still marked goes with its handle.
    if (CloseHandle(file.release()) == 0 && written) {
        written = std::unexpected(systemError(GetLastError()));
    }
    if (!written && !marked) {
        DeleteFileW(temporary.c_str());
    }
    return written;
}

} // namespace chipsheet
