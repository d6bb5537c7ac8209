#include "platform/wide_text_win.h"

#include "common/utf16_text.h"

#include <windows.h>

namespace chipsheet {

std::wstring toWide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
    return wide;
}

std::string toNarrow(std::wstring_view text) {
    // wchar_t is UTF-16 on Windows; the portable conversion serves both directions' callers.
    return utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

} // namespace chipsheet
