#include "common/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

TEST(Utf16Text, ConvertsEveryEncodedLengthAndEndsAtTheFirstNul) {
    using namespace std::string_literals;
    EXPECT_EQ(utf16ToUtf8(u"Access denied."), "Access denied.");
    // U+00E9, U+20AC, U+1F600 (a surrogate pair): two, three and four bytes.
    EXPECT_EQ(utf16ToUtf8(u"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16ToUtf8(u"ab\0cd"s), "ab");
    EXPECT_EQ(utf16ToUtf8(u""), "");
}

TEST(Utf16Text, UnpairedSurrogatesBecomeTheReplacementCharacter) {
    const std::u16string lone{u'a', 0xD800, u'b', 0xDC00, 0xD83D};
    EXPECT_EQ(utf16ToUtf8(lone), "a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16Text, TrimsOnlyTrailingLineEnds) {
    EXPECT_EQ(trimTrailingLineEnds(u"Done.\r\n"), u"Done.");
    EXPECT_EQ(trimTrailingLineEnds(u"a\r\nb\n\r\r\n"), u"a\r\nb");
    EXPECT_EQ(trimTrailingLineEnds(u"keep \t"), u"keep \t");
    EXPECT_EQ(trimTrailingLineEnds(u"\r\n"), u"");
}

} // namespace
} // namespace chipsheet
