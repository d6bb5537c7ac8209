#include "windows/wide_text_win.h"

#include "text/utf16_text.h"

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

} // namespace chipsheet
