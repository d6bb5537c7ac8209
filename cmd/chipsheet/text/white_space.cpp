#include "text/white_space.h"

#include "text/utf16_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace chipsheet {

namespace {

// Code points with the Unicode White_Space property.
constexpr std::array<char32_t, 25> unicodeWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool isASCIIWhiteSpace(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

bool hasHighByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The length in bytes of the white-space character at pos, or 0 when there is none.
std::size_t whiteSpaceAt(std::string_view text, std::size_t pos, bool unicode) {
    if (!unicode) {
        return isASCIIWhiteSpace(static_cast<unsigned char>(text[pos])) ? 1 : 0;
    }
    const auto c = decodeUTF8(text, pos);
    if (!c || std::find(unicodeWhiteSpace.begin(), unicodeWhiteSpace.end(), c->codePoint) ==
                  unicodeWhiteSpace.end()) {
        return 0;
    }
    return c->length;
}

// Where the line's leading white space ends; the line's end when it is all white space.
std::size_t skipLeading(std::string_view line) {
    const bool unicode = hasHighByte(line);
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t width = whiteSpaceAt(line, pos, unicode);
        if (width == 0) {
            break;
        }
        pos += width;
    }
    return pos;
}

// Where the line's trailing white space starts; 0 when it is all white space. A byte that is
// not white space is stepped over alone: no white-space character starts in the middle of a
// valid one.
std::size_t contentEnd(std::string_view line) {
    const bool unicode = hasHighByte(line);
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t width = whiteSpaceAt(line, pos, unicode);
        if (width == 0) {
            end = ++pos;
        } else {
            pos += width;
        }
    }
    return end;
}

} // namespace

FieldReader::FieldReader(std::string_view line) : line_(line), unicode_(hasHighByte(line)) {}

std::optional<std::string_view> FieldReader::next() {
    std::size_t width = 0;
    while (pos_ < line_.size() && (width = whiteSpaceAt(line_, pos_, unicode_)) != 0) {
        pos_ += width;
    }
    if (pos_ == line_.size()) {
        return std::nullopt;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && whiteSpaceAt(line_, pos_, unicode_) == 0) {
        ++pos_;
    }
    return line_.substr(start, pos_ - start);
}

std::string_view trimWhiteSpace(std::string_view text) {
    // Leading: whole lines of white space go, with the line feeds between them.
    std::size_t begin = text.size();
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::size_t skipped = skipLeading(text.substr(lineStart, lineEnd - lineStart));
        if (lineStart + skipped < lineEnd) {
            begin = lineStart + skipped;
            break;
        }
        lineStart = lineEnd + 1;
    }
    if (begin == text.size()) {
        return {};
    }

    // Trailing: the same from the last line backwards, down to the line where begin lies,
    // which has content at begin.
    std::size_t lineEnd = text.size();
    while (lineEnd > begin) {
        const std::size_t newline = text.rfind('\n', lineEnd - 1);
        const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
        const std::size_t end = contentEnd(text.substr(lineStart, lineEnd - lineStart));
        if (end > 0) {
            return text.substr(begin, std::max(lineStart + end, begin) - begin);
        }
        lineEnd = newline == std::string_view::npos ? 0 : newline;
    }
    return {};
}

} // namespace chipsheet
