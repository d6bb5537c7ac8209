/*
 * Maps CPUID feature bits to flag names, one table per output word of leaves 1, 7 and 0x80000001,
 * and exposes them as one span of tables that detection walks in order. Each entry pairs a bit
 * number with its name, and bits absent from a table are never reported. The tables are constexpr
 * arrays with static storage, so the spans handed out stay valid for the whole program.
 */
#include "probe/feature_tables.h"

namespace chipsheet {

namespace {

// Gaps in the numbering, such as bits 10, 18 and 20 to 22, are bits left out of the report.
constexpr FeatureBit basicEDX[] = {
    {0, "fpu"},  {1, "vme"},   {2, "de"},    {3, "pse"},   {4, "tsc"},    {5, "msr"},
    {6, "pae"},  {7, "mce"},   {8, "cx8"},   {9, "apic"},  {11, "sep"},   {12, "mtrr"},
    {13, "pge"}, {14, "mca"},  {15, "cmov"}, {16, "pat"},  {17, "pse36"}, {19, "clflush"},
    {23, "mmx"}, {24, "fxsr"}, {25, "sse"},  {26, "sse2"}, {28, "ht"},
};

// Bit 31, the hypervisor-present bit, is no flag: detection reads it on its own.
constexpr FeatureBit basicECX[] = {
    {0, "sse3"},   {1, "pclmulqdq"}, {3, "monitor"}, {5, "vmx"},    {9, "ssse3"},   {12, "fma"},
    {13, "cx16"},  {19, "sse4_1"},   {20, "sse4_2"}, {22, "movbe"}, {23, "popcnt"}, {25, "aes"},
    {26, "xsave"}, {27, "osxsave"},  {28, "avx"},    {29, "f16c"},  {30, "rdrand"},
};

constexpr FeatureBit structuredEBX[] = {
    {0, "fsgsbase"}, {3, "bmi1"}, {4, "hle"},      {5, "avx2"},    {8, "bmi2"}, {9, "erms"},
    {10, "invpcid"}, {11, "rtm"}, {16, "avx512f"}, {18, "rdseed"}, {19, "adx"}, {29, "sha_ni"},
};

constexpr FeatureBit structuredECX[] = {
    {0, "prefetchwt1"}, {1, "avx512vbmi"}, {8, "gfni"}, {9, "vaes"}, {10, "vpclmulqdq"},
};

constexpr FeatureBit structuredEDX[] = {
    {2, "avx512_4vnniw"},
    {3, "avx512_4fmaps"},
};

constexpr FeatureBit extendedECX[] = {
    {0, "lahf_lm"}, {2, "svm"},   {5, "abm"},  {6, "sse4a"},
    {11, "xop"},    {16, "fma4"}, {21, "tbm"}, {29, "mwaitx"},
};

constexpr FeatureBit extendedEDX[] = {
    {11, "syscall"}, {20, "nx"}, {22, "mmxext"},   {25, "fxsr_opt"}, {26, "pdpe1gb"},
    {27, "rdtscp"},  {29, "lm"}, {30, "3dnowext"}, {31, "3dnow"},
};

// Detection filters these by leaf and collects names into a sorted set, so the order here only
// decides which words are read first, not the order of the flags.
constexpr FeatureTable tables[] = {
    {featureLeaf, CPUIDRegister::EDX, basicEDX},
    {featureLeaf, CPUIDRegister::ECX, basicECX},
    {structuredFeatureLeaf, CPUIDRegister::EBX, structuredEBX},
    {structuredFeatureLeaf, CPUIDRegister::ECX, structuredECX},
    {structuredFeatureLeaf, CPUIDRegister::EDX, structuredEDX},
    {extendedFeatureLeaf, CPUIDRegister::ECX, extendedECX},
    {extendedFeatureLeaf, CPUIDRegister::EDX, extendedEDX},
};

} // namespace

// The array converts to a span over its seven tables.
std::span<const FeatureTable> featureTables() {
    return tables;
}

} // namespace chipsheet
