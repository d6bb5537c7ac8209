/*
 * Checks isSameFileIdentity on identities made of a volume number, a 16-byte long id and a short
 * index, in that order. A differing volume separates two files, and a long id missing on either
 * side leaves the decision to the short index.
 */
#include "tools/file_identity.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(FileIdentity, TheLongIdDecidesWhereBothHaveOne) {
    // Only the first byte is set, so one and two differ in a single byte and still count as two
    // long ids.
    const std::array<std::uint8_t, 16> one{1};
    const std::array<std::uint8_t, 16> two{2};
    const struct {
        const char* what;
        FileIdentity a;
        FileIdentity b;
        bool same;
    } cases[] = {
        // ReFS: the same 64-bit index for two files that its 128-bit ids tell apart.
        {"same short index, different long ids", {7, one, 42}, {7, two, 42}, false},
        {"same long id", {7, one, 42}, {7, one, 42}, true},
        {"same long id on another volume", {7, one, 42}, {8, one, 42}, false},
        {"no long id: the short index decides", {7, {}, 42}, {7, {}, 42}, true},
        {"no long id, another index", {7, {}, 42}, {7, {}, 43}, false},
        {"one long id missing: the short index decides", {7, one, 42}, {7, {}, 42}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSameFileIdentity(c.a, c.b), c.same) << c.what;
    }
}

} // namespace
} // namespace chipsheet
