/*
 * Executes the CPUID instruction through the compiler's intrinsic and turns register words into
 * text; the build stops with an error on any target other than x86-64.
 */
#include "probe/cpuid_amd64.h"

#if !defined(__x86_64__) && !defined(_M_X64)
#error "cpuid_amd64 executes the x86-64 CPUID instruction and builds only for x86-64"
#endif

#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif

namespace chipsheet {

// The only place where the program executes a processor instruction itself; the compiler's
// intrinsic spares hand-written assembly.
CPUIDWords cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
#if defined(_MSC_VER)
    int regs[4] = {};
    // __cpuidex takes and fills signed ints, so leaf, subleaf and the four results are cast,
    // keeping their bits.
    __cpuidex(regs, static_cast<int>(leaf), static_cast<int>(subleaf));
    return CPUIDWords{static_cast<std::uint32_t>(regs[0]), static_cast<std::uint32_t>(regs[1]),
                      static_cast<std::uint32_t>(regs[2]), static_cast<std::uint32_t>(regs[3])};
#else
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    __cpuid_count(leaf, subleaf, eax, ebx, ecx, edx);
    return CPUIDWords{eax, ebx, ecx, edx};
#endif
}

std::string registersToString(std::span<const std::uint32_t> words) {
    std::string text;
    text.reserve(words.size() * 4);
    for (std::uint32_t word : words) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            // Byte 0 of each word comes first: the word 0x64636261 gives "abcd".
            text.push_back(static_cast<char>((word >> shift) & 0xFFU));
        }
    }
    // Only the tail is trimmed: the bytes 'a', 'b', NUL, 'c' stay as four characters.
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace chipsheet
