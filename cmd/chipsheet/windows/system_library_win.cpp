#include "windows/system_library_win.h"

#include "windows/system_message_win.h"
#include "windows/wide_text_win.h"

#include <windows.h>

#include <string>

namespace chipsheet {

Result<FARPROC> findSystemProcedure(const std::string& library, const std::string& procedure) {
    // Only the system directory is searched, so no copy placed beside the program is loaded.
    HMODULE module = LoadLibraryExW(toWide(library).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        const DWORD code = GetLastError();
        return std::unexpected(systemError("Failed to load " + library, code));
    }
    FARPROC entry = GetProcAddress(module, procedure.c_str());
    if (entry == nullptr) {
        const DWORD code = GetLastError();
        return std::unexpected(
            systemError("Failed to find " + procedure + " procedure in " + library, code));
    }
    return entry;
}

} // namespace chipsheet
