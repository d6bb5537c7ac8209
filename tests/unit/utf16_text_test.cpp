/*
 * Tests the text conversions. utf16ToUtf8 ends at the first NUL and turns unpaired surrogates into
 * U+FFFD, while utf8ToUtf16 keeps NULs and gives one U+FFFD for each byte that is not part of a
 * valid sequence. trimTrailingLineEnds removes only the CR and LF at the end. consolePiece builds
 * UTF-16 for a console and terminalPiece builds the same characters as UTF-8. Both replace
 * control, C1 and bidirectional formatting characters and invalid bytes, keeping only the line
 * feed that ends a piece.
 */
#include "text/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

TEST(Utf16Text, ConvertsEveryEncodedLengthAndEndsAtTheFirstNul) {
    using namespace std::string_literals;
    EXPECT_EQ(utf16ToUtf8(u"Access denied."), "Access denied.");
    // U+00E9, U+20AC, U+1F600 (a surrogate pair): two, three and four bytes.
    EXPECT_EQ(utf16ToUtf8(u"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The s suffix keeps the embedded NUL in the string, so the stop at it is the converter's own.
    EXPECT_EQ(utf16ToUtf8(u"ab\0cd"s), "ab");
    EXPECT_EQ(utf16ToUtf8(u""), "");
}

TEST(Utf16Text, UnpairedSurrogatesBecomeTheReplacementCharacter) {
    // A high surrogate followed by a letter, a lone low surrogate and a high surrogate at the very
    // end each become one three-byte replacement character.
    const std::u16string lone{u'a', 0xD800, u'b', 0xDC00, 0xD83D};
    EXPECT_EQ(utf16ToUtf8(lone), "a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16Text, ToUtf16KeepsNulsAndReplacesEachInvalidByte) {
    using namespace std::string_literals;
    EXPECT_EQ(utf8ToUtf16("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\u00e9\u20ac\U0001F600");
    // Unlike utf16ToUtf8, a NUL here is carried through.
    EXPECT_EQ(utf8ToUtf16("a\0b"s), u"a\0b"s);
    // A cut sequence, a lone continuation byte and an encoded surrogate: one U+FFFD a byte.
    EXPECT_EQ(utf8ToUtf16("\xE2\x82z\x80\xED\xA0\x80"), u"\uFFFD\uFFFDz\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(utf8ToUtf16(""), u"");
}

TEST(Utf16Text, TrimsOnlyTrailingLineEnds) {
    EXPECT_EQ(trimTrailingLineEnds(u"Done.\r\n"), u"Done.");
    // Any mix of CR and LF at the end goes, but inner line ends and trailing spaces or tabs stay;
    // input made only of line ends becomes empty.
    EXPECT_EQ(trimTrailingLineEnds(u"a\r\nb\n\r\r\n"), u"a\r\nb");
    EXPECT_EQ(trimTrailingLineEnds(u"keep \t"), u"keep \t");
    EXPECT_EQ(trimTrailingLineEnds(u"\r\n"), u"");
}

// What a console is handed: text stays, anything it would obey or cannot read becomes U+FFFD.
TEST(ConsoleText, ReplacesControlCharactersAndEachByteThatIsNotUTF8) {
    struct textCase {
        const char* what;
        std::string bytes;
        std::u16string shown;
    };
    using namespace std::string_literals;
    // Tab is the only control character that is kept; the case names say which characters each
    // byte string holds.
    const textCase cases[] = {
        {"plain text and tab", "Acme\tX1 ~", u"Acme\tX1 ~"},
        {"two, three and four bytes", "\xC3\xBC\xE2\x84\xA2\xF0\x9F\x98\x80",
         u"\u00fc\u2122\U0001F600"},
        {"ESC of a colour sequence", "a\x1B[31mb", u"a\uFFFD[31mb"},
        {"BEL, BS, CR, LF, VT, FF", "\a\b\r\n\v\f", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"NUL and unit separator", "a\0b\x1F"s, u"a\uFFFDb\uFFFD"},
        {"DEL", "a\x7F", u"a\uFFFD"},
        {"C1 controls, from U+0080 to U+009F", "\xC2\x80\xC2\x85\xC2\x9F", u"\uFFFD\uFFFD\uFFFD"},
        {"an 8-bit CSI",
         "a\xC2\x9B"
         "2Jb",
         u"a\uFFFD2Jb"},
        {"the characters on either side of C1 stay", "~\xC2\xA0", u"~\u00a0"},
        {"embeddings and overrides, U+202A to U+202E",
         "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
         u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"isolates, U+2066 to U+2069", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
         u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"the Arabic letter mark and the left-to-right and right-to-left marks",
         "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F", u"\uFFFD\uFFFD\uFFFD"},
        {"their neighbours stay",
         "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B\xD8\x9D\xE2\x80\x8D"
         "\xE2\x80\x90",
         u"\u2029\u202F\u2065\u206A\u061B\u061D\u200D\u2010"},
        {"a lone continuation byte",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"a cut three-byte sequence: one per byte", "\xE2\x84z", u"\uFFFD\uFFFDz"},
        {"a cut sequence at the end", "\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"code page 437 u-umlaut", "Z\x81rich", u"Z\uFFFDrich"},
        {"nothing", "", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(consolePiece(c.bytes), c.shown) << c.what;
        // A terminal that reads UTF-8 is shown the same characters.
        EXPECT_EQ(terminalPiece(c.bytes), utf16ToUtf8(c.shown)) << c.what;
    }
}

// The line feed that the program writes at the end of each piece is the one that stays.
TEST(ConsoleText, APieceKeepsOnlyTheLineFeedThatEndsIt) {
    // An inner line feed and any earlier CR or LF become U+FFFD, and only the final line feed
    // stays; a piece without one gets none added.
    EXPECT_EQ(consolePiece("Model name:          a\nb\n"), u"Model name:          a\uFFFDb\n");
    EXPECT_EQ(consolePiece("\n"), u"\n");
    EXPECT_EQ(consolePiece("x\n\n"), u"x\uFFFD\n");
    EXPECT_EQ(consolePiece("x\r\n"), u"x\uFFFD\n");
    EXPECT_EQ(terminalPiece("a\x1B]0;title\a\n"), "a\xEF\xBF\xBD]0;title\xEF\xBF\xBD\n");
    EXPECT_EQ(terminalPiece("no line feed"), "no line feed");
}

} // namespace
} // namespace chipsheet
