/*
 * Turns Windows error codes and HRESULTs into the system's message text in UTF-8, followed by the
 * number. When the system has no message, only the number is given.
 */
#include "sources_win.h"

#include <cstdio>

namespace crosscheck {

namespace {

std::string messageOf(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, which LocalFree releases below. Language 0 lets the system
    // choose, and length counts characters without the terminator.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes,
                            nullptr, nullptr);
    }
    LocalFree(buffer);
    // Trailing line breaks and spaces are trimmed so the number follows on the same line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

std::string systemText(DWORD code) {
    const std::string message = messageOf(code);
    const std::string number = "error " + std::to_string(code);
    return message.empty() ? number : message + " (" + number + ")";
}

std::string hresultText(HRESULT result) {
    char number[32];
    std::snprintf(number, sizeof(number), "HRESULT 0x%08lX", static_cast<unsigned long>(result));
    // The HRESULT's bits are passed unchanged as the message number.
    const std::string message = messageOf(static_cast<DWORD>(result));
    return message.empty() ? number : message + " (" + number + ")";
}

} // namespace crosscheck
