#include "probe/flag_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chipsheet {
namespace {

using leafWords = std::map<std::uint32_t, CPUIDWords>;
using flagList = std::vector<std::string>;
using leafList = std::vector<std::uint32_t>;

constexpr std::uint32_t allOnes = 0xFFFFFFFF;

// Leaf 0 words EBX, EDX, ECX of the two vendors.
constexpr CPUIDWords genuineIntel(std::uint32_t highestLeaf) {
    return {highestLeaf, 0x756E6547, 0x6C65746E, 0x49656E69};
}
constexpr CPUIDWords authenticAMD(std::uint32_t highestLeaf) {
    return {highestLeaf, 0x68747541, 0x444D4163, 0x69746E65};
}

// Answers CPUID from recorded words and remembers every leaf and subleaf it was asked for.
// A leaf that was not recorded answers with every bit set, so that asking it shows.
struct recordedProcessor {
    leafWords leaves;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;

    CPUIDFunction cpuid() {
        return [this](std::uint32_t leaf, std::uint32_t subleaf) {
            asked.emplace_back(leaf, subleaf);
            auto it = leaves.find(leaf);
            return it == leaves.end() ? CPUIDWords{allOnes, allOnes, allOnes, allOnes} : it->second;
        };
    }

    // The leaves asked, each with subleaf 0 as detection always passes.
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> subleafZero(const leafList& l) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        for (auto leaf : l) {
            pairs.emplace_back(leaf, 0);
        }
        return pairs;
    }
};

// Words recorded on real processors. Words the probe never reads are left zero; the expected
// flags were worked out by hand from the bit tables.
//
// Source: the commit that added them (b8ec02a) names the four processors and says the words
// were recorded on them, but not which published dump each set was taken from; no dump file is
// kept with them. Until that is found, treat the sets as a record of unknown origin that the
// hand-worked flags agree with, not as evidence of what those processors report. The machine
// dumps of the Zen, Piledriver, Phenom II and Skylake-SP machines in tests/machines copy them.
struct processorFixture {
    const char* name;
    leafWords leaves;
    flagList flags;
    std::string virtualization;
    leafList asked;
};

const processorFixture recordedProcessors[] = {
    {
        "Intel Xeon Skylake-SP, family 6 model 0x55 (AVX-512)",
        {
            {0x00000000, genuineIntel(0x16)},
            {0x00000001, {0, 0, 0x7FFEFBFF, 0xBFEBFBFF}},
            {0x00000007, {0, 0xD39FFFFB, 0x00000018, 0xBC000400}},
            {0x80000000, {0x80000008, 0, 0, 0}},
            {0x80000001, {0, 0, 0x00000121, 0x2C100800}},
        },
        {"abm",  "adx",     "aes",      "apic",   "avx",       "avx2",    "avx512f", "bmi1",
         "bmi2", "clflush", "cmov",     "cx16",   "cx8",       "de",      "erms",    "f16c",
         "fma",  "fpu",     "fsgsbase", "fxsr",   "hle",       "ht",      "invpcid", "lahf_lm",
         "lm",   "mca",     "mce",      "mmx",    "monitor",   "movbe",   "msr",     "mtrr",
         "nx",   "osxsave", "pae",      "pat",    "pclmulqdq", "pdpe1gb", "pge",     "popcnt",
         "pse",  "pse36",   "rdrand",   "rdseed", "rdtscp",    "rtm",     "sep",     "sse",
         "sse2", "sse3",    "sse4_1",   "sse4_2", "ssse3",     "syscall", "tsc",     "vme",
         "vmx",  "xsave"},
        "VT-x",
        {0, 1, 0x80000000, 7, 0x80000001},
    },
    {
        "AMD Ryzen 7 1800X, Zen, family 0x17 model 1",
        {
            {0x00000000, authenticAMD(0xD)},
            {0x00000001, {0, 0, 0x7ED8320B, 0x178BFBFF}},
            {0x00000007, {0, 0x209C01A9, 0, 0}},
            {0x80000000, {0x8000001F, 0, 0, 0}},
            {0x80000001, {0, 0, 0x35C233FF, 0x2FD3FBFF}},
        },
        {"abm",      "adx",    "aes",      "apic",      "avx",     "avx2",   "bmi1",    "bmi2",
         "clflush",  "cmov",   "cx16",     "cx8",       "de",      "f16c",   "fma",     "fpu",
         "fsgsbase", "fxsr",   "fxsr_opt", "ht",        "lahf_lm", "lm",     "mca",     "mce",
         "mmx",      "mmxext", "monitor",  "movbe",     "msr",     "mtrr",   "mwaitx",  "nx",
         "osxsave",  "pae",    "pat",      "pclmulqdq", "pdpe1gb", "pge",    "popcnt",  "pse",
         "pse36",    "rdrand", "rdseed",   "rdtscp",    "sep",     "sha_ni", "sse",     "sse2",
         "sse3",     "sse4_1", "sse4_2",   "sse4a",     "ssse3",   "svm",    "syscall", "tsc",
         "vme",      "xsave"},
        "AMD-V",
        {0, 1, 0x80000000, 7, 0x80000001},
    },
    {
        "AMD FX-8350, Piledriver, family 0x15 model 2 (xop, fma4, tbm)",
        {
            {0x00000000, authenticAMD(0xD)},
            {0x00000001, {0, 0, 0x3E98320B, 0x178BFBFF}},
            {0x00000007, {0, 0x00000008, 0, 0}},
            {0x80000000, {0x8000001E, 0, 0, 0}},
            {0x80000001, {0, 0, 0x01EBBFFF, 0x2FD3FBFF}},
        },
        {"abm",  "aes",     "apic",   "avx",     "bmi1",   "clflush", "cmov",      "cx16",
         "cx8",  "de",      "f16c",   "fma",     "fma4",   "fpu",     "fxsr",      "fxsr_opt",
         "ht",   "lahf_lm", "lm",     "mca",     "mce",    "mmx",     "mmxext",    "monitor",
         "msr",  "mtrr",    "nx",     "osxsave", "pae",    "pat",     "pclmulqdq", "pdpe1gb",
         "pge",  "popcnt",  "pse",    "pse36",   "rdtscp", "sep",     "sse",       "sse2",
         "sse3", "sse4_1",  "sse4_2", "sse4a",   "ssse3",  "svm",     "syscall",   "tbm",
         "tsc",  "vme",     "xop",    "xsave"},
        "AMD-V",
        {0, 1, 0x80000000, 7, 0x80000001},
    },
    {
        // Highest basic leaf 5: leaf 7 must not be asked.
        "AMD Phenom II X4 940, family 0x10 model 4",
        {
            {0x00000000, authenticAMD(0x5)},
            {0x00000001, {0, 0, 0x00802009, 0x178BFBFF}},
            {0x80000000, {0x8000001B, 0, 0, 0}},
            {0x80000001, {0, 0, 0x000037FF, 0xEFD3FBFF}},
        },
        {"3dnow", "3dnowext", "abm",    "apic",     "clflush", "cmov",    "cx16",   "cx8",
         "de",    "fpu",      "fxsr",   "fxsr_opt", "ht",      "lahf_lm", "lm",     "mca",
         "mce",   "mmx",      "mmxext", "monitor",  "msr",     "mtrr",    "nx",     "pae",
         "pat",   "pdpe1gb",  "pge",    "popcnt",   "pse",     "pse36",   "rdtscp", "sep",
         "sse",   "sse2",     "sse3",   "sse4a",    "svm",     "syscall", "tsc",    "vme"},
        "AMD-V",
        {0, 1, 0x80000000, 0x80000001},
    },
};

TEST(DetectFlags, RecordedProcessors) {
    for (const auto& fixture : recordedProcessors) {
        SCOPED_TRACE(fixture.name);
        recordedProcessor cpu{fixture.leaves, {}};
        const DetectedFeatures found = detectFlags(cpu.cpuid());
        EXPECT_EQ(found.flags, fixture.flags);
        EXPECT_EQ(found.virtualization, fixture.virtualization);
        EXPECT_FALSE(found.hypervisorDetected);
        EXPECT_EQ(found.hypervisorVendor, "");
        EXPECT_EQ(cpu.asked, recordedProcessor::subleafZero(fixture.asked));
    }
}

// Leaves 0, 1 and 0x80000000 are always asked; 7 and 0x80000001 only within the ranges that
// leaves 0 and 0x80000000 report, whatever they would hold.
TEST(DetectFlags, AsksOnlyLeavesWithinTheReportedRanges) {
    struct testCase {
        std::uint32_t highestBasic;
        std::uint32_t highestExtended;
        flagList flags;
        leafList asked;
    };
    const testCase cases[] = {
        {6, 0x80000008, {"3dnow", "fpu", "sse4a"}, {0, 1, 0x80000000, 0x80000001}},
        {7,
         0x80000008,
         {"3dnow", "avx512_4fmaps", "avx512f", "avx512vbmi", "fpu", "sse4a"},
         {0, 1, 0x80000000, 7, 0x80000001}},
        {0xD, 0x80000000, {"avx512_4fmaps", "avx512f", "avx512vbmi", "fpu"}, {0, 1, 0x80000000, 7}},
        {0xD,
         0x80000001,
         {"3dnow", "avx512_4fmaps", "avx512f", "avx512vbmi", "fpu", "sse4a"},
         {0, 1, 0x80000000, 7, 0x80000001}},
        // A processor that reports nothing still has leaves 1 and 0x80000000 asked.
        {0, 0, {"fpu"}, {0, 1, 0x80000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "highest basic 0x" << c.highestBasic
                                        << ", highest extended 0x" << c.highestExtended);
        recordedProcessor cpu{{
                                  {0x00000000, genuineIntel(c.highestBasic)},
                                  {0x00000001, {0, 0, 0, 1U << 0}},
                                  {0x00000007, {0, 1U << 16, 1U << 1, 1U << 3}},
                                  {0x80000000, {c.highestExtended, 0, 0, 0}},
                                  {0x80000001, {0, 0, 1U << 6, 1U << 31}},
                              },
                              {}};
        const DetectedFeatures found = detectFlags(cpu.cpuid());
        EXPECT_EQ(found.flags, c.flags);
        EXPECT_EQ(cpu.asked, recordedProcessor::subleafZero(c.asked));
    }
}

TEST(DetectFlags, VirtualizationPrefersVTx) {
    struct testCase {
        bool vmx;
        bool svm;
        std::string virtualization;
    };
    const testCase cases[] = {
        {true, false, "VT-x"},
        {false, true, "AMD-V"},
        {true, true, "VT-x"},
        {false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vmx " << c.vmx << ", svm " << c.svm);
        recordedProcessor cpu{{
                                  {0x00000000, genuineIntel(1)},
                                  {0x00000001, {0, 0, c.vmx ? 1U << 5 : 0U, 0}},
                                  {0x80000000, {0x80000001, 0, 0, 0}},
                                  {0x80000001, {0, 0, c.svm ? 1U << 2 : 0U, 0}},
                              },
                              {}};
        EXPECT_EQ(detectFlags(cpu.cpuid()).virtualization, c.virtualization);
    }
}

TEST(DetectFlags, Hypervisor) {
    constexpr std::uint32_t hypervisorBit = 1U << 31;
    constexpr CPUIDWords kvm{0x40000001, 0x4B4D564B, 0x564B4D56, 0x0000004D};
    struct testCase {
        const char* what;
        CPUIDWords vendor;
        std::uint32_t basicECX;
        CPUIDWords hypervisor;
        bool detected;
        std::string hypervisorVendor;
        leafList asked;
    };
    const testCase cases[] = {
        {"signature of the hypervisor",
         authenticAMD(0xD),
         hypervisorBit,
         kvm,
         true,
         "KVMKVMKVM",
         {0, 1, 0x80000000, 7, 0x80000001, 0x40000000}},
        {"signature of NUL and space bytes falls back to the processor's",
         genuineIntel(0xD),
         hypervisorBit,
         {0x40000000, 0x00002000, 0x20200000, 0x00000020},
         true,
         "GenuineIntel",
         {0, 1, 0x80000000, 7, 0x80000001, 0x40000000}},
        {"no signature anywhere",
         {0xD, 0, 0, 0},
         hypervisorBit,
         {0, 0, 0, 0},
         true,
         "",
         {0, 1, 0x80000000, 7, 0x80000001, 0x40000000}},
        {"no hypervisor bit: leaf 0x40000000 is not asked",
         genuineIntel(0xD),
         0x7FFEFBFF,
         kvm,
         false,
         "",
         {0, 1, 0x80000000, 7, 0x80000001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recordedProcessor cpu{{
                                  {0x00000000, c.vendor},
                                  {0x00000001, {0, 0, c.basicECX, 0}},
                                  {0x00000007, {0, 0, 0, 0}},
                                  {0x40000000, c.hypervisor},
                                  {0x80000000, {0x80000008, 0, 0, 0}},
                                  {0x80000001, {0, 0, 0, 0}},
                              },
                              {}};
        const DetectedFeatures found = detectFlags(cpu.cpuid());
        EXPECT_EQ(found.hypervisorDetected, c.detected);
        EXPECT_EQ(found.hypervisorVendor, c.hypervisorVendor);
        EXPECT_EQ(cpu.asked, recordedProcessor::subleafZero(c.asked));
    }
}

// Every bit set: every name of the tables once, in ascending byte order, from six executions.
TEST(DetectFlags, EveryBitGivesEveryNameSorted) {
    recordedProcessor cpu{{}, {}};
    const DetectedFeatures found = detectFlags(cpu.cpuid());
    const flagList all = {
        "3dnow",
        "3dnowext",
        "abm",
        "adx",
        "aes",
        "apic",
        "avx",
        "avx2",
        "avx512_4fmaps",
        "avx512_4vnniw",
        "avx512f",
        "avx512vbmi",
        "bmi1",
        "bmi2",
        "clflush",
        "cmov",
        "cx16",
        "cx8",
        "de",
        "erms",
        "f16c",
        "fma",
        "fma4",
        "fpu",
        "fsgsbase",
        "fxsr",
        "fxsr_opt",
        "gfni",
        "hle",
        "ht",
        "invpcid",
        "lahf_lm",
        "lm",
        "mca",
        "mce",
        "mmx",
        "mmxext",
        "monitor",
        "movbe",
        "msr",
        "mtrr",
        "mwaitx",
        "nx",
        "osxsave",
        "pae",
        "pat",
        "pclmulqdq",
        "pdpe1gb",
        "pge",
        "popcnt",
        "prefetchwt1",
        "pse",
        "pse36",
        "rdrand",
        "rdseed",
        "rdtscp",
        "rtm",
        "sep",
        "sha_ni",
        "sse",
        "sse2",
        "sse3",
        "sse4_1",
        "sse4_2",
        "sse4a",
        "ssse3",
        "svm",
        "syscall",
        "tbm",
        "tsc",
        "vaes",
        "vme",
        "vmx",
        "vpclmulqdq",
        "xop",
        "xsave",
    };
    EXPECT_EQ(found.flags, all);
    EXPECT_EQ(cpu.asked,
              recordedProcessor::subleafZero({0, 1, 0x80000000, 7, 0x80000001, 0x40000000}));
}

// A machine dump records probedLeaves and replay answers any other leaf with zeros: a leaf the
// probe executed beyond them would make every new dump agree with itself and be wrong.
TEST(DetectFlags, ExecutesOnlyTheLeavesAMachineDumpRecords) {
    const leafWords everything = {
        {0x00000000, genuineIntel(0x20)},
        {0x00000001, {allOnes, allOnes, allOnes, allOnes}}, // the hypervisor bit among them
        {0x80000000, {0x80000008, 0, 0, 0}},
    };
    // A processor whose unrecorded leaves answer all ones reports every range as far as it goes.
    for (const leafWords& leaves : {everything, leafWords{}}) {
        recordedProcessor cpu{leaves, {}};
        detectFlags(cpu.cpuid());
        ASSERT_FALSE(cpu.asked.empty());
        for (const auto& [leaf, subleaf] : cpu.asked) {
            EXPECT_TRUE(std::ranges::find(probedLeaves, leaf) != probedLeaves.end())
                << std::hex << "leaf 0x" << leaf;
            EXPECT_EQ(subleaf, 0U) << std::hex << "leaf 0x" << leaf;
        }
    }
}

// A bit number of 32 or more stands for nothing in a 32-bit word: a table entry with one would
// never be reported.
TEST(FeatureTables, EveryBitLiesInItsThirtyTwoBitWord) {
    for (const FeatureTable& table : featureTables()) {
        for (const FeatureBit& entry : table.entries) {
            EXPECT_LT(entry.bit, 32U) << entry.name;
        }
    }
}

} // namespace
} // namespace chipsheet
