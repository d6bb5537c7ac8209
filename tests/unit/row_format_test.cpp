/*
 * Tests the row helpers of the report: formatRow pads a label and its colon to twenty characters
 * and adds a space, the value and a line feed. fallback replaces only an empty value.
 * printableCount and divideLabel turn counts and ratios into text, giving unknown for missing or
 * non-positive counts and mixed for ratios that do not divide evenly.
 */
#include "report/row_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace chipsheet {
namespace {

TEST(RowFormat, PadsLabelWithColonToTwentyCharacters) {
    // "Model:" is 6 characters, so 14 fill spaces bring it to 20, and the separating space puts
    // the value at column 22.
    EXPECT_EQ(formatRow("Model", "151"), "Model:               151\n");
    // 19 characters with the colon: one fill space, then the separating one.
    EXPECT_EQ(formatRow("Thread(s) per core", "2"), "Thread(s) per core:  2\n");
    EXPECT_EQ(formatRow("Core(s) per socket", "8"), "Core(s) per socket:  8\n");
    // An empty value still gets the separating space and the line feed.
    EXPECT_EQ(formatRow("Architecture", ""), "Architecture:        \n");
}

TEST(RowFormat, WritesLongLabelsWholeWithoutTruncation) {
    // At exactly 20 characters with the colon there is no fill, but the separating space stays;
    // longer labels and a 5000-character value are written whole.
    EXPECT_EQ(formatRow("Exactly nineteen ch", "v"), "Exactly nineteen ch: v\n");
    EXPECT_EQ(formatRow("A label well over twenty", "v"), "A label well over twenty: v\n");
    const std::string longValue(5000, 'x');
    EXPECT_EQ(formatRow("Flags", longValue), "Flags:               " + longValue + "\n");
}

TEST(RowFormat, CountsCharactersNotBytes) {
    // "Größe:" is six characters in eight bytes: fourteen spaces of padding.
    EXPECT_EQ(formatRow("Gr\xC3\xB6\xC3\x9F"
                        "e",
                        "1"),
              "Gr\xC3\xB6\xC3\x9F"
              "e:" +
                  std::string(14, ' ') + " 1\n");
}

TEST(RowFormat, Fallback) {
    // Only an empty value is replaced; any other text passes through unchanged.
    EXPECT_EQ(fallback("", "unknown"), "unknown");
    EXPECT_EQ(fallback("GenuineIntel", "unknown"), "GenuineIntel");
}

TEST(RowFormat, PrintableCount) {
    EXPECT_EQ(printableCount(0), "unknown");
    EXPECT_EQ(printableCount(-3), "unknown");
    EXPECT_EQ(printableCount(1), "1");
    EXPECT_EQ(printableCount(INT64_MAX), "9223372036854775807");
}

// Zero on either side gives unknown; an exact quotient is printed, signs included; a remainder
// gives mixed. INT64_MIN / -1 prints 9223372036854775808, so the quotient must be formed without
// int64 overflow.
TEST(RowFormat, DivideLabel) {
    struct Case {
        std::int64_t a, b;
        const char* want;
    };
    const Case cases[] = {
        {12, 0, "unknown"},
        {0, 12, "unknown"},
        {0, 0, "unknown"},
        {12, 8, "mixed"},
        {24, 12, "2"},
        {8, 1, "8"},
        {16, 8, "2"},
        {4, 8, "mixed"},
        {-8, 2, "-4"},
        {8, -1, "-8"},
        {INT64_MAX, -1, "-9223372036854775807"},
        {INT64_MIN, -1, "9223372036854775808"},
        {INT64_MIN, 1, "-9223372036854775808"},
        {INT64_MIN, 2, "-4611686018427387904"},
        {INT64_MIN, INT64_MAX, "mixed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(divideLabel(c.a, c.b), c.want) << c.a << " / " << c.b;
    }
}

} // namespace
} // namespace chipsheet
