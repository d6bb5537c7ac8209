#include "probe/cpuid_amd64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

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

} // namespace
} // namespace chipsheet
