#include "dump_command/desktop_folder_win.h"

#include "windows/system_library_win.h"
#include "windows/system_message_win.h"

#include <windows.h>

#include <shlobj.h>

#include <array>
#include <cstdint>

namespace chipsheet {

Result<std::wstring> desktopFolder() {
    // The shell's library is loaded from the system directory only when a dump needs the
    // Desktop, so that the program imports nothing beyond kernel32 and the C runtime and starts
    // without the shell. SHGetFolderPathW, unlike SHGetKnownFolderPath, fills a buffer of ours
    // and leaves nothing to free through another library.
    const auto folderPath =
        findSystemFunction<decltype(&SHGetFolderPathW)>("shell32.dll", "SHGetFolderPathW");
    if (!folderPath) {
        return std::unexpected(folderPath.error());
    }
    std::array<wchar_t, MAX_PATH> path{};
    const HRESULT result =
        (*folderPath)(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path.data());
    if (FAILED(result)) {
        // Most failures are a Win32 code in an HRESULT; its own code has the system's text.
        const auto code = static_cast<std::uint32_t>(
            HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : result);
        return std::unexpected(systemError(code));
    }
    return std::wstring(path.data());
}

} // namespace chipsheet
