#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// text/ holds the text utilities the program reads and writes with, none of which knows what
// the text is about: UTF-8 and UTF-16 (here), white space as the registry reader splits it
// (white_space.h), integers with base prefixes (prefixed_integer.h), the small pattern matcher
// (pattern_match.h), the text shown for an error code (error_code_text.h), the characters
// Windows paths are read by and how a folder and a name join (path_characters.h), ASCII case
// (ascii_case.h) and hexadecimal text (hex_text.h). It uses only common/.

namespace chipsheet {

struct DecodedCharacter {
    char32_t codePoint;
    std::size_t length; // in bytes
};

// The character of valid UTF-8 that starts at pos; none for a byte that does not start one
// (overlong forms, surrogates and values beyond U+10FFFF are not valid).
std::optional<DecodedCharacter> decodeUTF8(std::string_view text, std::size_t pos);

// One piece of output as a console is handed it, as UTF-16 with nothing in it that a console
// would obey or that would make it read otherwise than its bytes: each C0 control character
// other than tab, DEL, each C1 control character (U+0080 to U+009F) and each bidirectional
// control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) becomes U+FFFD, and so
// does each byte that is not part of valid UTF-8, one for each such byte. The line feed that
// ends the piece, which the program writes itself, stays; any other becomes U+FFFD.
std::u16string consolePiece(std::string_view piece);

// The same piece as UTF-8, for a terminal that reads UTF-8.
std::string terminalPiece(std::string_view piece);

// UTF-16 of UTF-8 text, NULs included; each byte that is not part of valid UTF-8 becomes
// U+FFFD, so that the conversion cannot fail.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-8 of UTF-16 text, ending at its first NUL; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The text without the carriage returns and line feeds at its end.
std::u16string_view trimTrailingLineEnds(std::u16string_view text);

} // namespace chipsheet
