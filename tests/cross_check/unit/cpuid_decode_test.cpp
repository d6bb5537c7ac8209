/*
 * Checks the CPUID decoding functions against hand-built register words. It covers which leaves
 * askLeaves asks for, the family, model and stepping taken from the signature, the flag name for
 * each feature bit and the sort order of the full list, the choice of virtualization name, and how
 * the hypervisor name falls back. FakeProcessor stands in for the instruction and records every
 * leaf in the order it is asked, so a test can compare the exact sequence of queries. word packs
 * four characters into a register so that signatures can be written readably.
 */
#include "cpuid_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace crosscheck {
namespace {

// A processor made of a table of leaves; any other leaf answers with the highest basic leaf's
// words, as Intel's processors do, so that asking a leaf that should not be asked shows.
struct FakeProcessor {
    // Keyed by leaf number; only these leaves get a real answer.
    std::map<std::uint32_t, CPUIDWords> leaves;
    // Every query in call order, repeats kept, so an extra or reordered query fails the
    // comparison.
    std::vector<std::uint32_t> asked;

    // The lambda captures this, so the FakeProcessor must outlive every call through it. Any
    // nonzero subleaf fails the test.
    CPUIDInstruction instruction() {
        return [this](std::uint32_t leaf, std::uint32_t subleaf) {
            EXPECT_EQ(subleaf, 0U);
            asked.push_back(leaf);
            const auto found = leaves.find(leaf);
            // An unknown leaf answers with every ebx, ecx and edx bit set, so a query that should
            // not happen would turn on every feature flag.
            return found != leaves.end() ? found->second
                                         : CPUIDWords{0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        };
    }
};

// The first character lands in the lowest byte, e.g. 'G', 'e', 'n', 'u' gives 0x756E6547. The cast
// through unsigned char keeps bytes at or above 0x80 from sign-extending into the higher bytes.
constexpr std::uint32_t word(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8U |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16U |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24U;
}

// Split as ebx "Genu", ecx "ntel", edx "ineI". The fallback case below expects "GenuineIntel", so
// the decoder reads ebx, edx, ecx.
const CPUIDWords genuineIntel{0, word('G', 'e', 'n', 'u'), word('n', 't', 'e', 'l'),
                              word('i', 'n', 'e', 'I')};

// Leaf 7 is asked only when the highest basic leaf is at least 7, 0x80000001 only when the highest
// extended leaf reaches it, and 0x40000000 only when the hypervisor bit is set. Leaves 0, 1 and
// 0x80000000 are always asked.
TEST(CPUIDDecode, AsksOnlyTheLeavesTheProcessorHas) {
    const struct {
        std::uint32_t highestBasic;
        std::uint32_t highestExtended;
        bool hypervisor;
        std::vector<std::uint32_t> asked;
    } cases[] = {
        {0xD, 0x80000008, false, {0, 1, 7, 0x80000000, 0x80000001}},
        {6, 0x80000008, false, {0, 1, 0x80000000, 0x80000001}},
        {7, 0x80000000, false, {0, 1, 7, 0x80000000}},
        {7, 0x80000001, true, {0, 1, 7, 0x80000000, 0x80000001, 0x40000000}},
    };
    for (const auto& c : cases) {
        FakeProcessor processor;
        processor.leaves[0] = {c.highestBasic, 0, 0, 0};
        // Bit 31 of leaf 1 ecx is the hypervisor-present bit.
        processor.leaves[1] = {0, 0, c.hypervisor ? 0x80000000U : 0U, 0};
        processor.leaves[0x80000000] = {c.highestExtended, 0, 0, 0};
        const CPUIDLeaves leaves = askLeaves(processor.instruction());
        EXPECT_EQ(processor.asked, c.asked);
        // Each optional leaf is present exactly when it was asked.
        EXPECT_EQ(leaves.structured.has_value(), c.highestBasic >= 7);
        EXPECT_EQ(leaves.extended.has_value(), c.highestExtended >= 0x80000001);
        EXPECT_EQ(leaves.hypervisor.has_value(), c.hypervisor);
    }
}

// Tracing 0x000906EA: stepping is the low nibble A (10), the model nibble is E (14) and the family
// is 6. Family 6 adds the extended model 9, so the model is 9 * 16 + 14 = 158. For 0x00A00F11 the
// family is 15 plus the extended family 0x0A, giving 25.
TEST(CPUIDDecode, DisplayFamilyModelAndStepping) {
    const struct {
        std::uint32_t eax;
        std::uint32_t family;
        std::uint32_t model;
        std::uint32_t stepping;
    } cases[] = {
        {0x000906EA, 6, 158, 10}, // Core i7-8700: family 6 adds the extended model
        {0x00A00F11, 25, 1, 1},   // Zen 3 EPYC: family 15 adds both extended fields
        {0x00800F11, 23, 1, 1},   // Zen 1 Ryzen 7 1800X
        {0x00100F42, 16, 4, 2},   // Phenom II X4 940
        {0x00000F29, 15, 2, 9},   // Pentium 4: family 15 with no extension
        {0x000506F1, 6, 95, 1},   // Atom C3000
        {0x0FF00511, 5, 1, 1},    // neither 6 nor 15: the extended fields do not count
    };
    for (const auto& c : cases) {
        CPUIDLeaves leaves;
        leaves.signature.eax = c.eax;
        // The streamed hex eax names the failing case.
        EXPECT_EQ(displayFamily(leaves), c.family) << std::hex << c.eax;
        EXPECT_EQ(displayModel(leaves), c.model) << std::hex << c.eax;
        EXPECT_EQ(stepping(leaves), c.stepping) << std::hex << c.eax;
    }
}

// Every flag alone in a word of its leaf must come out as exactly its name, against a list
// written out apart from the check's table (leaf, register and bit from the processor manuals),
// so that a flag on the wrong bit or word, or missing, shows.
TEST(CPUIDDecode, EachFeatureBitNamesItsFlag) {
    enum Register { ebx, ecx, edx };
    const struct {
        std::uint32_t leaf; // 1, 7 or 0x80000001
        Register reg;
        std::uint32_t bit;
        std::string name;
    } flags[] = {
        {1, edx, 0, "fpu"},
        {1, edx, 1, "vme"},
        {1, edx, 2, "de"},
        {1, edx, 3, "pse"},
        {1, edx, 4, "tsc"},
        {1, edx, 5, "msr"},
        {1, edx, 6, "pae"},
        {1, edx, 7, "mce"},
        {1, edx, 8, "cx8"},
        {1, edx, 9, "apic"},
        {1, edx, 11, "sep"},
        {1, edx, 12, "mtrr"},
        {1, edx, 13, "pge"},
        {1, edx, 14, "mca"},
        {1, edx, 15, "cmov"},
        {1, edx, 16, "pat"},
        {1, edx, 17, "pse36"},
        {1, edx, 19, "clflush"},
        {1, edx, 23, "mmx"},
        {1, edx, 24, "fxsr"},
        {1, edx, 25, "sse"},
        {1, edx, 26, "sse2"},
        {1, edx, 28, "ht"},
        {1, ecx, 0, "sse3"},
        {1, ecx, 1, "pclmulqdq"},
        {1, ecx, 3, "monitor"},
        {1, ecx, 5, "vmx"},
        {1, ecx, 9, "ssse3"},
        {1, ecx, 12, "fma"},
        {1, ecx, 13, "cx16"},
        {1, ecx, 19, "sse4_1"},
        {1, ecx, 20, "sse4_2"},
        {1, ecx, 22, "movbe"},
        {1, ecx, 23, "popcnt"},
        {1, ecx, 25, "aes"},
        {1, ecx, 26, "xsave"},
        {1, ecx, 27, "osxsave"},
        {1, ecx, 28, "avx"},
        {1, ecx, 29, "f16c"},
        {1, ecx, 30, "rdrand"},
        {7, ebx, 0, "fsgsbase"},
        {7, ebx, 3, "bmi1"},
        {7, ebx, 4, "hle"},
        {7, ebx, 5, "avx2"},
        {7, ebx, 8, "bmi2"},
        {7, ebx, 9, "erms"},
        {7, ebx, 10, "invpcid"},
        {7, ebx, 11, "rtm"},
        {7, ebx, 16, "avx512f"},
        {7, ebx, 18, "rdseed"},
        {7, ebx, 19, "adx"},
        {7, ebx, 29, "sha_ni"},
        {7, ecx, 0, "prefetchwt1"},
        {7, ecx, 1, "avx512vbmi"},
        {7, ecx, 8, "gfni"},
        {7, ecx, 9, "vaes"},
        {7, ecx, 10, "vpclmulqdq"},
        {7, edx, 2, "avx512_4vnniw"},
        {7, edx, 3, "avx512_4fmaps"},
        {0x80000001, ecx, 0, "lahf_lm"},
        {0x80000001, ecx, 2, "svm"},
        {0x80000001, ecx, 5, "abm"},
        {0x80000001, ecx, 6, "sse4a"},
        {0x80000001, ecx, 11, "xop"},
        {0x80000001, ecx, 16, "fma4"},
        {0x80000001, ecx, 21, "tbm"},
        {0x80000001, ecx, 29, "mwaitx"},
        {0x80000001, edx, 11, "syscall"},
        {0x80000001, edx, 20, "nx"},
        {0x80000001, edx, 22, "mmxext"},
        {0x80000001, edx, 25, "fxsr_opt"},
        {0x80000001, edx, 26, "pdpe1gb"},
        {0x80000001, edx, 27, "rdtscp"},
        {0x80000001, edx, 29, "lm"},
        {0x80000001, edx, 30, "3dnowext"},
        {0x80000001, edx, 31, "3dnow"},
    };
    // Guards against a row dropped from the table. The combined check below expects the same
    // count.
    EXPECT_EQ(std::size(flags), 76U);
    // Collects every bit at once, while leaves holds one bit per pass.
    CPUIDLeaves all;
    all.structured = CPUIDWords{};
    all.extended = CPUIDWords{};
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.name);
        // Fresh per flag, with both optional leaves present but zero, so the flag's bit is the
        // only one set.
        CPUIDLeaves leaves;
        leaves.structured = CPUIDWords{};
        leaves.extended = CPUIDWords{};
        // Leaf 1 maps to signature and 7 to structured. Any other value, here only 0x80000001,
        // maps to extended.
        CPUIDWords& words = flag.leaf == 1   ? leaves.signature
                            : flag.leaf == 7 ? *leaves.structured
                                             : *leaves.extended;
        CPUIDWords& allWords = flag.leaf == 1   ? all.signature
                               : flag.leaf == 7 ? *all.structured
                                                : *all.extended;
        std::uint32_t& reg = flag.reg == ebx ? words.ebx : flag.reg == ecx ? words.ecx : words.edx;
        std::uint32_t& allReg = flag.reg == ebx   ? allWords.ebx
                                : flag.reg == ecx ? allWords.ecx
                                                  : allWords.edx;
        // Plain assignment, so leaves has just this bit, while allReg keeps OR-ing.
        reg = 1U << flag.bit;
        allReg |= 1U << flag.bit;
        EXPECT_EQ(flagNames(leaves), std::vector<std::string>{flag.name});
        EXPECT_TRUE(isFlagName(flag.name));
    }
    // All at once: 76 names, sorted by byte value ("3dnow" before "abm", "sse4_1" before "sse4a").
    const auto names = flagNames(all);
    EXPECT_EQ(names.size(), 76U);
    // The expected order is by byte value: '3' (0x33) comes before 'a', and '_' (0x5F) comes
    // before 'a' (0x61).
    EXPECT_TRUE(std::ranges::is_sorted(names));
    EXPECT_EQ(names.front(), "3dnow");
    EXPECT_LT(std::ranges::find(names, "sse4_2"), std::ranges::find(names, "sse4a"));
    // Names outside the table are rejected, including "hypervisor", which has a bit of its own but
    // is no flag.
    EXPECT_FALSE(isFlagName("pni"));
    EXPECT_FALSE(isFlagName("hypervisor"));
}

// With the optional leaves absent only the signature words are read. Bit 31 of its ecx is reported
// by hypervisorBit, not by flagNames.
TEST(CPUIDDecode, LeavesNotAskedGiveNoFlagsAndBit31IsNoFlag) {
    CPUIDLeaves leaves;
    leaves.signature.ecx = 0x80000000; // the hypervisor bit
    EXPECT_TRUE(flagNames(leaves).empty());
    EXPECT_TRUE(hypervisorBit(leaves));
    leaves.signature.ecx = 0;
    EXPECT_FALSE(hypervisorBit(leaves));
}

// VT-x wins when both vmx and svm are present. With neither, the result is the empty string.
TEST(CPUIDDecode, VirtualizationPrefersVMX) {
    EXPECT_EQ(virtualization({"svm", "vmx"}), "VT-x");
    EXPECT_EQ(virtualization({"lm", "svm"}), "AMD-V");
    EXPECT_EQ(virtualization({"lm", "sse"}), "");
}

// The name is the 12 bytes of ebx, ecx, edx with trailing spaces and NULs dropped. A blank result
// falls back to the vendor string, and a blank vendor gives "present". The leaf's eax (0 or
// 0x40000001) does not change the outcome.
TEST(CPUIDDecode, HypervisorNameFallsBackToTheVendorThenPresent) {
    const struct {
        CPUIDWords vendor;
        std::optional<CPUIDWords> hypervisor;
        std::string name;
    } cases[] = {
        {genuineIntel,
         CPUIDWords{0x40000001, word('K', 'V', 'M', 'K'), word('V', 'M', 'K', 'V'),
                    word('M', 0, 0, 0)},
         "KVMKVMKVM"},
        {genuineIntel,
         CPUIDWords{0, word('M', 'i', 'c', 'r'), word('o', 's', 'o', 'f'),
                    word('t', ' ', 'H', 'v')},
         "Microsoft Hv"},
        // Trailing spaces go, inner ones stay.
        {genuineIntel,
         CPUIDWords{0, word('b', 'h', 'y', 'v'), word('e', ' ', 'b', 'h'),
                    word('y', 'v', 'e', ' ')},
         "bhyve bhyve"},
        {genuineIntel, CPUIDWords{0x40000001, 0, 0, 0}, "GenuineIntel"},
        {genuineIntel, CPUIDWords{0, word(' ', ' ', 0, ' '), 0, 0}, "GenuineIntel"},
        {CPUIDWords{}, CPUIDWords{}, "present"},
        // A NUL inside the signature is part of it.
        {genuineIntel, CPUIDWords{0, word('A', 0, 'B', 0), 0, 0}, std::string("A\0B", 3)},
    };
    for (const auto& c : cases) {
        CPUIDLeaves leaves;
        leaves.vendor = c.vendor;
        // The hypervisor bit is set in every case, so the name comes from the hypervisor leaf or
        // its fallbacks.
        leaves.signature.ecx = 0x80000000;
        leaves.hypervisor = c.hypervisor;
        EXPECT_EQ(hypervisorName(leaves), c.name);
    }
}

} // namespace
} // namespace crosscheck
