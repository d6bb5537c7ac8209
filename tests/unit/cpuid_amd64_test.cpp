#include "probe/cpuid_amd64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

std::string packed(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::uint32_t words[] = {a, b, c};
    std::string text(sizeof words, '\0');
    std::memcpy(text.data(), words, sizeof words);
    return text;
}

// The processor this runs on: its vendor signature lands in EBX, EDX, ECX only when the
// words come back in their places.
TEST(Cpuid, ReturnsTheWordsInRegisterOrder) {
    const CPUIDWords vendor = cpuid(0, 0);
    EXPECT_GE(vendor.EAX, 1U);
    const std::string signature = packed(vendor.EBX, vendor.EDX, vendor.ECX);
    EXPECT_TRUE(signature == "GenuineIntel" || signature == "AuthenticAMD" ||
                signature == "HygonGenuine" || signature == "CentaurHauls" ||
                signature == "  Shanghai  ")
        << "vendor signature '" << signature << "'";

    // Every x86-64 processor has fpu, mmx, fxsr, sse and sse2 in EDX of leaf 1, whose bit 30 is
    // reserved, and long mode in EDX of leaf 0x80000001.
    const CPUIDWords features = cpuid(1, 0);
    EXPECT_EQ(features.EDX & 0x47800001U, 0x07800001U) << std::hex << features.EDX;
    ASSERT_GE(cpuid(0x80000000, 0).EAX, 0x80000001U);
    EXPECT_NE(cpuid(0x80000001, 0).EDX & (1U << 29), 0U);
}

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
    for (const auto& c : cases) {
        EXPECT_EQ(registersToString(c.words), c.text) << c.what;
    }
}

} // namespace
} // namespace chipsheet
