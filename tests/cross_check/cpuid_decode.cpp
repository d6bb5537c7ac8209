/*
 * Decodes raw CPUID registers into the figures and names a report is checked against. askLeaves
 * calls a supplied CPUID callable only for the leaves the processor reports having, and stores
 * them in CPUIDLeaves; every other function here only reads that struct. Family, model and
 * stepping come from leaf 1 EAX. Flag names come from a table of leaf, register, bit and name
 * entries. The hypervisor name comes from the hypervisor leaf, or else from the vendor string.
 */
#include "cpuid_decode.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace crosscheck {

namespace {

// The three leaves whose registers hold feature bits here: 1, 7 and 0x80000001, as askLeaves fills
// them.
enum class Leaf { signature, structured, extended };
enum class Word { ebx, ecx, edx };

// One table entry: the flag is named when this bit of this register of this leaf is set.
struct Flag {
    Leaf leaf;
    Word word;
    std::uint32_t bit;
    std::string_view name;
};

// The features a report lists: Intel's and AMD's manuals name the bits, the names are the ones
// Linux shows in /proc/cpuinfo, except sse3 (Linux: pni).
constexpr Flag flags[] = {
    {Leaf::signature, Word::edx, 0, "fpu"},
    {Leaf::signature, Word::edx, 1, "vme"},
    {Leaf::signature, Word::edx, 2, "de"},
    {Leaf::signature, Word::edx, 3, "pse"},
    {Leaf::signature, Word::edx, 4, "tsc"},
    {Leaf::signature, Word::edx, 5, "msr"},
    {Leaf::signature, Word::edx, 6, "pae"},
    {Leaf::signature, Word::edx, 7, "mce"},
    {Leaf::signature, Word::edx, 8, "cx8"},
    {Leaf::signature, Word::edx, 9, "apic"},
    {Leaf::signature, Word::edx, 11, "sep"},
    {Leaf::signature, Word::edx, 12, "mtrr"},
    {Leaf::signature, Word::edx, 13, "pge"},
    {Leaf::signature, Word::edx, 14, "mca"},
    {Leaf::signature, Word::edx, 15, "cmov"},
    {Leaf::signature, Word::edx, 16, "pat"},
    {Leaf::signature, Word::edx, 17, "pse36"},
    {Leaf::signature, Word::edx, 19, "clflush"},
    {Leaf::signature, Word::edx, 23, "mmx"},
    {Leaf::signature, Word::edx, 24, "fxsr"},
    {Leaf::signature, Word::edx, 25, "sse"},
    {Leaf::signature, Word::edx, 26, "sse2"},
    {Leaf::signature, Word::edx, 28, "ht"},
    {Leaf::signature, Word::ecx, 0, "sse3"},
    {Leaf::signature, Word::ecx, 1, "pclmulqdq"},
    {Leaf::signature, Word::ecx, 3, "monitor"},
    {Leaf::signature, Word::ecx, 5, "vmx"},
    {Leaf::signature, Word::ecx, 9, "ssse3"},
    {Leaf::signature, Word::ecx, 12, "fma"},
    {Leaf::signature, Word::ecx, 13, "cx16"},
    {Leaf::signature, Word::ecx, 19, "sse4_1"},
    {Leaf::signature, Word::ecx, 20, "sse4_2"},
    {Leaf::signature, Word::ecx, 22, "movbe"},
    {Leaf::signature, Word::ecx, 23, "popcnt"},
    {Leaf::signature, Word::ecx, 25, "aes"},
    {Leaf::signature, Word::ecx, 26, "xsave"},
    {Leaf::signature, Word::ecx, 27, "osxsave"},
    {Leaf::signature, Word::ecx, 28, "avx"},
    {Leaf::signature, Word::ecx, 29, "f16c"},
    {Leaf::signature, Word::ecx, 30, "rdrand"},
    {Leaf::structured, Word::ebx, 0, "fsgsbase"},
    {Leaf::structured, Word::ebx, 3, "bmi1"},
    {Leaf::structured, Word::ebx, 4, "hle"},
    {Leaf::structured, Word::ebx, 5, "avx2"},
    {Leaf::structured, Word::ebx, 8, "bmi2"},
    {Leaf::structured, Word::ebx, 9, "erms"},
    {Leaf::structured, Word::ebx, 10, "invpcid"},
    {Leaf::structured, Word::ebx, 11, "rtm"},
    {Leaf::structured, Word::ebx, 16, "avx512f"},
    {Leaf::structured, Word::ebx, 18, "rdseed"},
    {Leaf::structured, Word::ebx, 19, "adx"},
    {Leaf::structured, Word::ebx, 29, "sha_ni"},
    {Leaf::structured, Word::ecx, 0, "prefetchwt1"},
    {Leaf::structured, Word::ecx, 1, "avx512vbmi"},
    {Leaf::structured, Word::ecx, 8, "gfni"},
    {Leaf::structured, Word::ecx, 9, "vaes"},
    {Leaf::structured, Word::ecx, 10, "vpclmulqdq"},
    {Leaf::structured, Word::edx, 2, "avx512_4vnniw"},
    {Leaf::structured, Word::edx, 3, "avx512_4fmaps"},
    {Leaf::extended, Word::ecx, 0, "lahf_lm"},
    {Leaf::extended, Word::ecx, 2, "svm"},
    {Leaf::extended, Word::ecx, 5, "abm"},
    {Leaf::extended, Word::ecx, 6, "sse4a"},
    {Leaf::extended, Word::ecx, 11, "xop"},
    {Leaf::extended, Word::ecx, 16, "fma4"},
    {Leaf::extended, Word::ecx, 21, "tbm"},
    {Leaf::extended, Word::ecx, 29, "mwaitx"},
    {Leaf::extended, Word::edx, 11, "syscall"},
    {Leaf::extended, Word::edx, 20, "nx"},
    {Leaf::extended, Word::edx, 22, "mmxext"},
    {Leaf::extended, Word::edx, 25, "fxsr_opt"},
    {Leaf::extended, Word::edx, 26, "pdpe1gb"},
    {Leaf::extended, Word::edx, 27, "rdtscp"},
    {Leaf::extended, Word::edx, 29, "lm"},
    {Leaf::extended, Word::edx, 30, "3dnowext"},
    {Leaf::extended, Word::edx, 31, "3dnow"},
};

constexpr std::uint32_t structuredLeaf = 7;
constexpr std::uint32_t extendedRangeLeaf = 0x80000000;
constexpr std::uint32_t extendedLeaf = 0x80000001;
constexpr std::uint32_t hypervisorLeaf = 0x40000000;

// A leaf askLeaves did not fetch yields no words, so flagNames lists none of its flags.
std::optional<CPUIDWords> leafWords(const CPUIDLeaves& leaves, Leaf leaf) {
    switch (leaf) {
    case Leaf::signature:
        return leaves.signature;
    case Leaf::structured:
        return leaves.structured;
    case Leaf::extended:
        return leaves.extended;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

std::uint32_t word(const CPUIDWords& words, Word which) {
    switch (which) {
    case Word::ebx:
        return words.ebx;
    case Word::ecx:
        return words.ecx;
    case Word::edx:
        return words.edx;
    }
    return 0;
}

// count must stay below 32, because shifting 1U by 32 is undefined; every call here passes 1, 4 or
// 8.
std::uint32_t bits(std::uint32_t value, unsigned low, unsigned count) {
    return (value >> low) & ((1U << count) - 1U);
}

// Four bytes a word, lowest first, as the vendor strings are laid out.
std::string text(std::initializer_list<std::uint32_t> words) {
    std::string bytes;
    for (const std::uint32_t w : words) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>(bits(w, shift, 8));
        }
    }
    // Trailing NUL and space bytes are trimmed, so an unset name comes back empty and
    // hypervisorName can pass over it.
    while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == ' ')) {
        bytes.pop_back();
    }
    return bytes;
}

} // namespace

CPUIDLeaves askLeaves(const CPUIDInstruction& cpuid) {
    CPUIDLeaves leaves;
    leaves.vendor = cpuid(0, 0);
    leaves.signature = cpuid(1, 0);
    // Leaf 0 EAX gives the highest basic leaf. Leaf 7 is only asked for when it is within that
    // range; otherwise structured stays empty.
    if (leaves.vendor.eax >= structuredLeaf) {
        leaves.structured = cpuid(structuredLeaf, 0);
    }
    leaves.extendedRange = cpuid(extendedRangeLeaf, 0);
    // Likewise, EAX of 0x80000000 bounds the extended leaves, and 0x80000001 is fetched only when
    // it is within that bound.
    if (leaves.extendedRange.eax >= extendedLeaf) {
        leaves.extended = cpuid(extendedLeaf, 0);
    }
    // Must come after the leaf 1 call, since hypervisorBit reads ECX bit 31 of signature.
    if (hypervisorBit(leaves)) {
        leaves.hypervisor = cpuid(hypervisorLeaf, 0);
    }
    return leaves;
}

std::uint32_t displayFamily(const CPUIDLeaves& leaves) {
    const std::uint32_t family = bits(leaves.signature.eax, 8, 4);
    // The base family is EAX bits 8 to 11, and only family 15 adds the extended family in bits 20
    // to 27: EAX 0x00A20F10 gives 15 + 0x0A = 25.
    return family == 15 ? family + bits(leaves.signature.eax, 20, 8) : family;
}

std::uint32_t displayModel(const CPUIDLeaves& leaves) {
    const std::uint32_t family = bits(leaves.signature.eax, 8, 4);
    const std::uint32_t model = bits(leaves.signature.eax, 4, 4);
    // Families 6 and 15 prepend the extended model from bits 16 to 19. EAX 0x000906EA gives family
    // 6 and model 0xE + (9 << 4) = 158. EAX 0x00A20F10 gives model 1 + (2 << 4) = 33.
    return family == 6 || family == 15 ? model + (bits(leaves.signature.eax, 16, 4) << 4) : model;
}

std::uint32_t stepping(const CPUIDLeaves& leaves) {
    return bits(leaves.signature.eax, 0, 4);
}

std::vector<std::string> flagNames(const CPUIDLeaves& leaves) {
    std::vector<std::string> names;
    // The table order does not survive: the names are sorted bytewise before return, so "3dnow"
    // comes before "abm" and a report must list the names in that order to match the whole row.
    for (const Flag& flag : flags) {
        const auto words = leafWords(leaves, flag.leaf);
        if (words && bits(word(*words, flag.word), flag.bit, 1) != 0) {
            names.emplace_back(flag.name);
        }
    }
    std::ranges::sort(names);
    return names;
}

bool isFlagName(std::string_view name) {
    // Linear lookup in the table; a name the report shows that no entry has is what
    // instructionSetRows flags as unknown.
    return std::ranges::find(flags, name, &Flag::name) != std::end(flags);
}

std::string virtualization(const std::vector<std::string>& flagList) {
    // When both flags are present, vmx decides. An empty result means no Virtualization row is
    // expected.
    if (std::ranges::find(flagList, "vmx") != flagList.end()) {
        return "VT-x";
    }
    if (std::ranges::find(flagList, "svm") != flagList.end()) {
        return "AMD-V";
    }
    return {};
}

bool hypervisorBit(const CPUIDLeaves& leaves) {
    return bits(leaves.signature.ecx, 31, 1) != 0;
}

std::string hypervisorName(const CPUIDLeaves& leaves) {
    // The hypervisor leaf's EBX, ECX and EDX give the name. Failing that, leaf 0's vendor is read
    // in EBX, EDX, ECX order, and failing both the result is "present".
    if (leaves.hypervisor) {
        const CPUIDWords& h = *leaves.hypervisor;
        if (std::string name = text({h.ebx, h.ecx, h.edx}); !name.empty()) {
            return name;
        }
    }
    if (std::string vendor = text({leaves.vendor.ebx, leaves.vendor.edx, leaves.vendor.ecx});
        !vendor.empty()) {
        return vendor;
    }
    return "present";
}

} // namespace crosscheck
