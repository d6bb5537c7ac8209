#include "row_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace crosscheck {
namespace {

TEST(RowRules, CollapsesEveryKindOfWhiteSpaceRun) {
    const struct {
        std::u16string text;
        std::u16string collapsed;
    } cases[] = {
        // AMD's names carry trailing spaces in the registry.
        {u"AMD Ryzen 7 1800X Eight-Core Processor          ",
         u"AMD Ryzen 7 1800X Eight-Core Processor"},
        {u"  Intel(R)\t\tCore(TM)\r\ni7 ", u"Intel(R) Core(TM) i7"},
        {u"a\u00A0\u3000\u2009b\u0085", u"a b"},
        {u"\v\f", u""},
        {u"", u""},
        // Not white space: U+200B ZERO WIDTH SPACE, U+180E MONGOLIAN VOWEL SEPARATOR.
        {u"a\u200Bb\u180Ec", u"a\u200Bb\u180Ec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collapseWhiteSpace(c.text), c.collapsed);
    }
}

TEST(RowRules, CountsAndQuotients) {
    EXPECT_EQ(countText(0), "unknown");
    EXPECT_EQ(countText(12), "12");
    EXPECT_EQ(quotientText(12, 6), "2");
    EXPECT_EQ(quotientText(16, 10), "mixed");
    EXPECT_EQ(quotientText(2, 8), "mixed");
    EXPECT_EQ(quotientText(0, 8), "unknown");
    EXPECT_EQ(quotientText(8, 0), "unknown");
}

TEST(RowRules, CacheLabelsByLevelAndType) {
    EXPECT_EQ(cacheLabel(1, cacheKind(2)), "L1d cache");
    EXPECT_EQ(cacheLabel(1, cacheKind(1)), "L1i cache");
    EXPECT_EQ(cacheLabel(2, cacheKind(0)), "L2 cache");
    EXPECT_EQ(cacheLabel(4, cacheKind(3)), "L4 cache"); // a trace cache has no letter of its own
    EXPECT_EQ(cacheLabel(12, cacheKind(2)), "L12d cache");
}

TEST(RowRules, BinarySizesRoundTiesToEvenOnTheExactValue) {
    const struct {
        std::uint64_t bytes;
        std::string shown;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {196608, "192.0 KiB"},
        {1310720, "1.2 MiB"},    // 1.25: a tie, to the even tenth
        {1835008, "1.8 MiB"},    // 1.75: a tie, to the even tenth
        {1153434, "1.1 MiB"},    // 1.1000003...
        {1101004, "1.0 MiB"},    // 1.04999...: below the tie
        {1048575, "1024.0 KiB"}, // the unit is chosen before rounding
        {12582912, "12.0 MiB"},
        {std::uint64_t{3} << 40, "3.0 TiB"},
        {std::numeric_limits<std::uint64_t>::max(), "16.0 EiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(binarySize(c.bytes), c.shown) << c.bytes;
    }
}

TEST(RowRules, IdentifierNumbersFollowTheirWord) {
    const std::string intel = "Intel64 Family 6 Model 158 Stepping 10";
    EXPECT_EQ(identifierNumber(intel, "Family"), "6");
    EXPECT_EQ(identifierNumber(intel, "Model"), "158");
    EXPECT_EQ(identifierNumber(intel, "Stepping"), "10");
    EXPECT_EQ(identifierNumber("AMD64 Family 25 Model 1 Stepping 1", "Family"), "25");
    // The first place where the word has white space and digits after it.
    EXPECT_EQ(identifierNumber("Family Model Family\t 7", "Family"), "7");
    EXPECT_EQ(identifierNumber("Family6 Model 1", "Family"), std::nullopt);
    EXPECT_EQ(identifierNumber("Family x", "Family"), std::nullopt);
    EXPECT_EQ(identifierNumber("ARMv8 (64-bit) Family 8 Revision D0C", "Model"), std::nullopt);
}

} // namespace
} // namespace crosscheck
