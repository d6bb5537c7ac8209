/*
 * Checks byte sizes and cache labels in the report. formatBytes picks a binary unit from the whole
 * quotient and rounds to one decimal, with ties going to even. The label functions write cache
 * labels such as L1d cache, put them in order and read them back.
 */
#include "report/cache_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// Also run under Wine by the Windows build, where the C runtime's own printf would round
// the halfway quotients away from even.
TEST(FormatBytes, RoundsOnTheExactValueWithTiesToEven) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB * KiB;
    struct Case {
        std::uint64_t n;
        const char* text;
    };
    // Worked ties: 1.25 KiB falls to 1.2 and 1.75 rises to 1.8, each to the even tenth. MiB - 51
    // is 1023.95 KiB, whose whole part keeps the unit KiB though it rounds to 1024.0. UINT64_MAX
    // is just under 16 EiB and rounds up to 16.0.
    const Case cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {48 * KiB, "48.0 KiB"},
        {KiB + KiB / 4, "1.2 KiB"},     // 1.25
        {KiB + 3 * KiB / 4, "1.8 KiB"}, // 1.75
        {MiB - 52, "1023.9 KiB"},
        {MiB - 51, "1024.0 KiB"}, // the unit comes from the whole quotient, before rounding
        {MiB - 1, "1024.0 KiB"},
        {MiB, "1.0 MiB"},
        {MiB + MiB / 2, "1.5 MiB"},
        {MiB + MiB / 4, "1.2 MiB"},
        {6 * MiB + MiB / 4, "6.2 MiB"},
        {UINT64_MAX, "16.0 EiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatBytes(c.n), c.text) << c.n;
    }
}

TEST(CacheLabels, OrderedByLevelThenKindInByteOrder) {
    // Levels sort as numbers, so L10 comes after L3 rather than after L1; within one level, kind d
    // comes before i.
    const CacheMap caches{{{2, ""}, 1}, {{1, "i"}, 1}, {{3, ""}, 1}, {{1, "d"}, 1}, {{10, ""}, 1}};
    const std::vector<std::string> expected{"L1d cache", "L1i cache", "L2 cache", "L3 cache",
                                            "L10 cache"};
    EXPECT_EQ(orderedCacheLabels(caches), expected);
    // An empty map gives no labels, not an error.
    EXPECT_TRUE(orderedCacheLabels({}).empty());
}

TEST(CacheLabels, FormatsKindsDAndIAndAnyOtherAsUnified) {
    EXPECT_EQ(formatCacheLabel(1, "d"), "L1d cache");
    EXPECT_EQ(formatCacheLabel(1, "i"), "L1i cache");
    EXPECT_EQ(formatCacheLabel(2, ""), "L2 cache");
    // Kind t is neither d nor i, so it is dropped and the label is the unified one.
    EXPECT_EQ(formatCacheLabel(4, "t"), "L4 cache");
    EXPECT_EQ(formatCacheLabel(12, "d"), "L12d cache");
}

TEST(CacheLabels, ParseFindsTheLeftmostLevelOfAnyLengthAndItsKind) {
    struct Case {
        const char* label;
        std::int64_t level;
        const char* kind;
    };
    // A match needs L, then digits, then an optional d or i, then a space and cache. LL2 finds L2
    // after the first L, and L2 L3 skips L2 because another L follows it. Lower case, a wrong word
    // or an oversized level gives level 0 and no kind.
    const Case cases[] = {
        {"L1d cache", 1, "d"},
        {"L1i cache", 1, "i"},
        {"L3 cache", 3, ""},
        {"L10 cache", 10, ""},
        {"L255i cache", 255, "i"},
        {"my L2d cache and L3 cache", 2, "d"},
        {"LL2 cache", 2, ""},
        {"L2 L3 cache", 3, ""},
        {"L2x cache", 0, ""},
        {"L cache", 0, ""},
        {"l2 cache", 0, ""},
        {"L2 Cache", 0, ""},
        {"L2d cach", 0, ""},
        {"", 0, ""},
        {"L99999999999999999999 cache", 0, ""}, // no key can hold that level
    };
    for (const auto& c : cases) {
        const auto parsed = parseCacheLabel(c.label);
        EXPECT_EQ(parsed.level, c.level) << c.label;
        EXPECT_EQ(parsed.kind, c.kind) << c.label;
    }
}

} // namespace
} // namespace chipsheet
