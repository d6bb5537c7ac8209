#include "windows/windows_system_win.h"

#include "text/error_code_text.h"
#include "text/utf16_text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace chipsheet {

// wchar_t is UTF-16 on Windows; the portable conversions serve both directions' callers, and
// neither can fail, so no caller is left with an empty text in place of an error.
std::wstring toWide(std::string_view text) {
    const std::u16string wide = utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string toNarrow(std::wstring_view text) {
    return utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

namespace {

constexpr DWORD usEnglish = 0x0409;
constexpr DWORD systemPreferred = 0;
constexpr DWORD messageUnits = 300;

std::optional<std::u16string> formatSystemMessage(std::uint32_t code, DWORD language) {
    std::array<wchar_t, messageUnits> buffer{};
    // Insert sequences stay as they stand: there are no arguments to put in.
    const DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD units =
        FormatMessageW(flags, nullptr, code, language, buffer.data(), messageUnits, nullptr);
    if (units == 0) {
        return std::nullopt;
    }
    return std::u16string(buffer.begin(), buffer.begin() + std::min(units, messageUnits));
}

} // namespace

std::optional<std::string> systemMessageText(std::uint32_t code) {
    auto text = formatSystemMessage(code, usEnglish);
    if (!text) {
        text = formatSystemMessage(code, systemPreferred);
    }
    if (!text) {
        return std::nullopt;
    }
    return utf16ToUtf8(trimTrailingLineEnds(*text));
}

std::string systemMessage(std::uint32_t code) {
    return errorCodeText(code, systemMessageText);
}

Result<FARPROC> findSystemProcedure(const std::string& library, const std::string& procedure) {
    // Only the system directory is searched, so no copy placed beside the program is loaded.
    HMODULE module = LoadLibraryExW(toWide(library).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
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
