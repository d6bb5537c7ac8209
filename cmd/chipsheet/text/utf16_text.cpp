#include "text/utf16_text.h"

namespace chipsheet {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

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

// What a terminal would obey, or what would make a row read otherwise than its bytes: C0
// controls but tab, DEL, the C1 controls (U+009B is an 8-bit CSI that consoles with VT
// processing have honoured), and every bidirectional control (Unicode's Bidi_Control set: the
// Arabic letter mark, the left-to-right and right-to-left marks, the embeddings and overrides,
// and the isolates).
bool isShownAsIs(char32_t c) {
    const bool control = (c < 0x20 && c != U'\t') || (c >= 0x7F && c <= 0x9F);
    const bool direction = c == 0x061C || c == 0x200E || c == 0x200F ||
                           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    return !control && !direction;
}

void appendUtf16(char32_t cp, std::u16string& out) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

// Each character of the text as it may be shown, in turn: U+FFFD for each byte that is not
// part of valid UTF-8 and for each character that is not shown as it is.
template <typename Append> void forEachShown(std::string_view text, Append append) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = decodeUTF8(text, pos);
        if (!c) {
            append(replacementCharacter);
            ++pos;
            continue;
        }
        pos += c->length;
        append(isShownAsIs(c->codePoint) ? c->codePoint : replacementCharacter);
    }
}

// The piece as shown, with the one line feed that ends it kept as a line feed.
template <typename Text, typename Append>
Text shownPiece(std::string_view piece, typename Text::value_type lineFeed, Append append) {
    const bool lineEnd = piece.ends_with('\n');
    if (lineEnd) {
        piece.remove_suffix(1);
    }
    Text out;
    out.reserve(piece.size() + 1);
    forEachShown(piece, [&out, &append](char32_t c) { append(c, out); });
    if (lineEnd) {
        out += lineFeed;
    }
    return out;
}

} // namespace

std::optional<DecodedCharacter> decodeUTF8(std::string_view text, std::size_t pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        return DecodedCharacter{lead, 1};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0FU;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07U;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byteAt(pos + i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (c < min || c > max) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (c & 0x3FU);
    }
    return DecodedCharacter{codePoint, length};
}

std::u16string consolePiece(std::string_view piece) {
    return shownPiece<std::u16string>(piece, u'\n', appendUtf16);
}

std::string terminalPiece(std::string_view piece) {
    return shownPiece<std::string>(piece, '\n', appendUtf8);
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = decodeUTF8(text, pos);
        appendUtf16(c ? c->codePoint : replacementCharacter, out);
        pos += c ? c->length : 1;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && text[i] != u'\0'; ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            const char32_t high = unit - 0xD800U;
            const char32_t low = text[i + 1] - 0xDC00U;
            appendUtf8(0x10000 + (high << 10 | low), out);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(replacementCharacter, out);
        } else {
            appendUtf8(unit, out);
        }
    }
    return out;
}

std::u16string_view trimTrailingLineEnds(std::u16string_view text) {
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace chipsheet
