/*
 * Loads a library from the system directory alone and resolves one exported procedure in it,
 * turning either failure into an error that carries the system's message for the last-error code.
 * The module handle is never freed here, so the returned procedure stays callable for the rest of
 * the run.
 */
#include "platform/system_library_win.h"

#include "platform/system_message_win.h"

namespace chipsheet {

namespace {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // The first call, with no buffer, returns the number of UTF-16 units needed; the second fills
    // a string of exactly that size.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

} // namespace

Result<FARPROC> findSystemProcedure(const std::string& library, const std::string& procedure) {
    // Only the system directory is searched, so no copy placed beside the program is loaded.
    HMODULE module = LoadLibraryExW(widen(library).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        const DWORD code = GetLastError();
        return std::unexpected(Error("Failed to load " + library + ": " + systemMessage(code)));
    }
    FARPROC entry = GetProcAddress(module, procedure.c_str());
    if (entry == nullptr) {
        const DWORD code = GetLastError();
        return std::unexpected(Error("Failed to find " + procedure + " procedure in " + library +
                                     ": " + systemMessage(code)));
    }
    return entry;
}

} // namespace chipsheet
