/*
 * Checks registersToString, which lays out each word's four bytes least significant first and then
 * strips trailing NUL and space bytes in any mix, keeping any that a later byte follows.
 */
#include "probe/register_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

TEST(RegistersToString, PacksBytesLeastSignificantFirstAndDropsTrailingNulAndSpace) {
    struct testCase {
        const char* what;
        std::vector<std::uint32_t> words;
        std::string text;
    };
    const testCase cases[] = {
        // Leaf 0 of an Intel processor: EBX, EDX, ECX.
        {"twelve characters whole", {0x756E6547, 0x49656E69, 0x6C65746E}, "GenuineIntel"},
        {"three zero words", {0, 0, 0}, ""},
        {"no words", {}, ""},
        // KVM pads its signature with NUL bytes.
        {"NUL padding", {0x4B4D564B, 0x564B4D56, 0x0000004D}, "KVMKVMKVM"},
        {"NUL and space padding in any order", {0x20004241, 0x00200020, 0x00000000}, "AB"},
        {"only NUL and space bytes", {0x20202020, 0x00200000, 0x20000020}, ""},
        {"inner space stays", {0x7263694D, 0x666F736F, 0x76482074}, "Microsoft Hv"},
        {"NUL followed by a letter stays", {0x43004241}, std::string("AB\0C", 4)},
        {"leading space and NUL stay", {0x41000020}, std::string(" \0\0A", 4)},
    };
    // For example, 0x43004241 gives the bytes 0x41, 0x42, 0x00, 0x43, so the NUL has a letter
    // after it and stays.
    for (const auto& c : cases) {
        EXPECT_EQ(registersToString(c.words), c.text) << c.what;
    }
}

} // namespace
} // namespace chipsheet
