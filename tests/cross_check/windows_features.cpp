#include "windows_features.h"

namespace crosscheck {

namespace {

// Left out: numbers without a flag among the report's (errata, emulation, DAZ, channels, fast
// fail, RDPID, and those of other architectures), and 20 and 21, second-level address
// translation and virtualization enabled in the firmware, which say how the machine is set up
// rather than what the instruction set holds.
constexpr WindowsFeature features[] = {
    {2, "PF_COMPARE_EXCHANGE_DOUBLE", "cx8"},
    {3, "PF_MMX_INSTRUCTIONS_AVAILABLE", "mmx"},
    {6, "PF_XMMI_INSTRUCTIONS_AVAILABLE", "sse"},
    {7, "PF_3DNOW_INSTRUCTIONS_AVAILABLE", "3dnow"},
    {8, "PF_RDTSC_INSTRUCTION_AVAILABLE", "tsc"},
    {9, "PF_PAE_ENABLED", "pae"},
    {10, "PF_XMMI64_INSTRUCTIONS_AVAILABLE", "sse2"},
    {12, "PF_NX_ENABLED", "nx"},
    {13, "PF_SSE3_INSTRUCTIONS_AVAILABLE", "sse3"},
    {14, "PF_COMPARE_EXCHANGE128", "cx16"},
    {17, "PF_XSAVE_ENABLED", "xsave"},
    {22, "PF_RDWRFSGSBASE_AVAILABLE", "fsgsbase"},
    {28, "PF_RDRAND_INSTRUCTION_AVAILABLE", "rdrand"},
    {32, "PF_RDTSCP_INSTRUCTION_AVAILABLE", "rdtscp"},
    {35, "PF_MONITORX_INSTRUCTION_AVAILABLE", "mwaitx"},
    {36, "PF_SSSE3_INSTRUCTIONS_AVAILABLE", "ssse3"},
    {37, "PF_SSE4_1_INSTRUCTIONS_AVAILABLE", "sse4_1"},
    {38, "PF_SSE4_2_INSTRUCTIONS_AVAILABLE", "sse4_2"},
    {39, "PF_AVX_INSTRUCTIONS_AVAILABLE", "avx"},
    {40, "PF_AVX2_INSTRUCTIONS_AVAILABLE", "avx2"},
    {41, "PF_AVX512F_INSTRUCTIONS_AVAILABLE", "avx512f"},
    {42, "PF_ERMS_AVAILABLE", "erms"},
};

} // namespace

std::span<const WindowsFeature> windowsFeatures() {
    return features;
}

} // namespace crosscheck
