#pragma once

// What the platform tests expect of the system's own message texts, asked of the system at run
// time: Windows and Wine word them differently.

#include <windows.h>

#include <string>

namespace chipsheet::platform_test {

// FormatMessageW's text for the code, in US English when the system has it, else in its
// preferred language, as UTF-8 without the line end; empty when there is none.
inline std::string formattedBySystem(DWORD code) {
    for (const DWORD language : {DWORD{0x0409}, DWORD{0}}) {
        wchar_t* text = nullptr;
        const DWORD units =
            FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (units == 0) {
            continue;
        }
        std::wstring wide(text, units);
        LocalFree(text);
        while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n')) {
            wide.pop_back();
        }
        const int bytes = WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                            bytes, nullptr, nullptr);
        return narrow;
    }
    return {};
}

// True under Wine, whose ntdll has wine_get_version; tests of Wine's own wording hold only there.
inline bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace chipsheet::platform_test
