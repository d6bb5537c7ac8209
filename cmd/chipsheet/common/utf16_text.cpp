/*
 * Converts UTF-16 text to UTF-8 and trims trailing line ends from UTF-16 text. utf16ToUtf8 joins
 * surrogate pairs, writes U+FFFD for any unpaired surrogate and stops at the first NUL unit or at
 * the end of the view.
 */
#include "common/utf16_text.h"

namespace chipsheet {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Picks 1 to 4 bytes by range; for example U+00E9 gives 0xC0|(0xE9>>6)=0xC3, then
// 0x80|(0xE9&0x3F)=0xA9.
void appendUtf8(char32_t cp, std::string& out) {
    const auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | cp >> 6);
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        byte(0xE0 | cp >> 12);
        byte(0x80 | (cp >> 6 & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | cp >> 18);
        byte(0x80 | (cp >> 12 & 0x3F));
        byte(0x80 | (cp >> 6 & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && text[i] != u'\0'; ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            const char32_t high = unit - 0xD800U;
            const char32_t low = text[i + 1] - 0xDC00U;
            // For example D83D DE00 gives 0x10000+(0x3D<<10|0x200)=0x1F600.
            appendUtf8(0x10000 + (high << 10 | low), out);
            // Skips the low unit just consumed.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(replacementCharacter, out);
        } else {
            appendUtf8(unit, out);
        }
    }
    return out;
}

// Drops any mix of trailing CR and LF; input made only of line ends gives an empty view.
std::u16string_view trimTrailingLineEnds(std::u16string_view text) {
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace chipsheet
