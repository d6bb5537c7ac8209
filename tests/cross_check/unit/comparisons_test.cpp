/*
 * Tests how a whole report of label-and-value rows is compared with what the Windows sources said.
 * Every case starts from one machine's observations and a report that agrees with them, then
 * changes one side. Each case goes through parseReport, compareReport, rowStanding, the formatting
 * functions and exitStatus in the order run follows. It then asserts on the exit status (0 passes,
 * 1 a row differs, 3 a row is unchecked while none differs), on the rows named and on exact
 * printed lines. The two-group case builds its topology counts from decodeTopologyRecords and
 * agreeingRecords.
 */
#include "comparisons.h"
#include "topology_record_bytes.h"
#include "topology_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace crosscheck {
namespace {

// Packs four characters into one 32-bit register value, the first character in the lowest byte,
// which is the order CPUID returns text in. The array length of 5 takes the literal's closing NUL,
// which is not packed.
constexpr std::uint32_t word(const char (&four)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(four[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[1])) << 8U |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[2])) << 16U |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[3])) << 24U;
}

// A Core i7-8700 under KVM: six cores with two threads each, one package and node, the four
// caches of that processor, and a few flags of each leaf.
Observations i7Machine() {
    Observations seen;
    seen.registry = {
        .vendorIdentifier = std::optional<std::string>("GenuineIntel"),
        .processorNameString =
            std::optional<std::string>("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"),
        .identifier = std::optional<std::string>("Intel64 Family 6 Model 158 Stepping 10"),
        .megahertz = std::optional<std::uint32_t>(3192),
    };
    // CPUID leaf 0 spells the vendor across EBX, EDX and ECX. With the words held as EAX, EBX,
    // ECX, EDX, the third is "ntel" and the fourth "ineI". EAX 0x16 is the highest standard leaf.
    seen.cpuid.vendor = {0x16, word("Genu"), word("ntel"), word("ineI")};
    // sse3 (ECX 0), vmx (ECX 5), hypervisor (ECX 31); fpu (EDX 0), sse2 (EDX 26)
    seen.cpuid.signature = {0x000906EA, 0, 0x80000021, 0x04000001};
    seen.cpuid.structured = CPUIDWords{0, 0x20, 0, 0}; // avx2
    // EAX 0x80000008 is the highest extended leaf, which reaches past 0x80000001, the leaf whose
    // ECX and EDX the extended words hold.
    seen.cpuid.extendedRange = {0x80000008, 0, 0, 0};
    seen.cpuid.extended = CPUIDWords{0, 0, 0x1, 0x20000000}; // lahf_lm, lm
    // Leaf 0x40000000 names the hypervisor in EBX, ECX and EDX: "KVMK", "VMKV" and "M" followed by
    // three NULs, which the report shows as "KVMKVMKVM".
    seen.cpuid.hypervisor = CPUIDWords{0x40000001, word("KVMK"), word("VMKV"), word("M\0\0\0")};
    // Twelve processors for this process and no note, matching the report's CPU(s) 12.
    seen.affinity = {12, {}};
    TopologyCounts counts;
    counts.source = "GetLogicalProcessorInformation";
    counts.packages = 1;
    counts.cores = 6;
    counts.numaNodes = 1;
    // Keys are level and cache type, with type 2 data, 1 instruction and 0 unified, as
    // PROCESSOR_CACHE_TYPE numbers them. 6 × 32768 bytes is the report's 192.0 KiB, 6 × 262144 its
    // 1.5 MiB and 12582912 its 12.0 MiB.
    counts.cacheBytes[{1, 2}] = 6 * 32768;
    counts.cacheBytes[{1, 1}] = 6 * 32768;
    counts.cacheBytes[{2, 0}] = 6 * 262144;
    counts.cacheBytes[{3, 0}] = 12582912;
    seen.topology = counts;
    seen.wmi = {12, 6, 1, true};
    seen.presentFeatures = {10, 13}; // sse2, sse3
    return seen;
}

// The report that agrees with i7Machine, row for row. Each row is a label, a colon and a value
// padded to one column.
const std::string i7Report = "Architecture:        amd64\n"
                             "CPU(s):              12\n"
                             "Vendor ID:           GenuineIntel\n"
                             "Model name:          Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                             "CPU family:          6\n"
                             "Model:               158\n"
                             "Stepping:            10\n"
                             "Socket(s):           1\n"
                             "Core(s):             6\n"
                             "Core(s) per socket:  6\n"
                             "Thread(s) per core:  2\n"
                             "NUMA node(s):        1\n"
                             "CPU max MHz:         3192\n"
                             "L1d cache:           192.0 KiB\n"
                             "L1i cache:           192.0 KiB\n"
                             "L2 cache:            1.5 MiB\n"
                             "L3 cache:            12.0 MiB\n"
                             "Virtualization:      VT-x\n"
                             "Hypervisor:          KVMKVMKVM\n"
                             "Flags:               avx2 fpu lahf_lm lm sse2 sse3 vmx\n";

// Parses and compares only, for tests that look at verdicts and not at row standing or status. A
// report that fails to parse records a test failure and yields no lines.
std::vector<CheckLine> check(const std::string& text, const Observations& seen) {
    const auto report = parseReport(text);
    EXPECT_TRUE(report.has_value()) << report.error();
    return report ? compareReport(*report, seen) : std::vector<CheckLine>{};
}

// What the check prints and the status it exits with, as main_win.cpp puts them together.
struct Run {
    std::vector<CheckLine> lines;
    std::vector<std::string> unchecked;
    // Stays -1 when the report fails to parse, a status no case expects.
    int status = -1;
    std::string printed;
};

Run run(const std::string& text, const Observations& seen) {
    Run result;
    const auto report = parseReport(text);
    EXPECT_TRUE(report.has_value()) << report.error();
    if (!report) {
        return result;
    }
    result.lines = compareReport(*report, seen);
    // rowStanding takes the report as well as the lines, since a row the report has can be
    // unchecked without any line naming it. partlyChecked reaches only the summary, not
    // exitStatus.
    const auto [unchecked, partlyChecked] = rowStanding(*report, seen, result.lines);
    for (const auto& line : result.lines) {
        result.printed += formatLine(line) + "\n";
    }
    for (const auto& row : unchecked) {
        result.unchecked.push_back(row.row);
        result.printed += formatUnchecked(row) + "\n";
    }
    // The summary is printed last, so cases can match its end with ends_with.
    result.printed += summaryLine(result.lines, unchecked, partlyChecked) + "\n";
    result.status = exitStatus(result.lines, unchecked);
    return result;
}

// Each row with a differs line, listed once, in the order first seen.
std::vector<std::string> differingRows(const std::vector<CheckLine>& lines) {
    std::vector<std::string> rows;
    for (const auto& line : lines) {
        if (line.verdict == Verdict::differs && std::ranges::find(rows, line.row) == rows.end()) {
            rows.push_back(line.row);
        }
    }
    return rows;
}

// Replaces only the first occurrence, so each pattern is long enough to hit the intended row:
// "12\n" matches CPU(s) and not the "12.0 MiB" of L3. A missing pattern fails the test, naming the
// text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Only the comparison lines, without unchecked lines or summary, for failure messages.
std::string printed(const std::vector<CheckLine>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += formatLine(line) + "\n";
    }
    return text;
}

TEST(Comparisons, AReportThatAgreesWithEverySourcePasses) {
    const auto [lines, unchecked, status, text] = run(i7Report, i7Machine());
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
    EXPECT_TRUE(text.ends_with("; no row differs; every row checked\n")) << text;
    // No source is skipped on this machine, so every line is a real comparison.
    EXPECT_EQ(std::ranges::count(lines, Verdict::skipped, &CheckLine::verdict), 0)
        << printed(lines);
    // Every row of the report is compared with at least one source.
    const auto report = parseReport(i7Report);
    for (const auto& row : report->rows) {
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const CheckLine& line) {
            return line.row == row.label && line.verdict == Verdict::same;
        })) << row.label;
    }
}

// Each case changes, removes or adds one row of the agreeing report and must fail with status 1,
// naming exactly that row. Values are compared as the report writes them, so "0xc78", which is
// 3192, and "1536.0 KiB", which is 1.5 MiB, both differ, as do extra spaces, a trailing tab and
// flags out of order.
TEST(Comparisons, EachRowChangedRemovedOrAddedFailsNamingThatRow) {
    const struct {
        std::string what;
        std::function<std::string(std::string)> change;
        std::vector<std::string> differing;
    } cases[] = {
        {"architecture",
         [](std::string t) { return replaced(t, "amd64", "x86"); },
         {"Architecture"}},
        {"CPU(s)", [](std::string t) { return replaced(t, "12\n", "13\n"); }, {"CPU(s)"}},
        {"vendor",
         [](std::string t) { return replaced(t, "GenuineIntel", "AuthenticAMD"); },
         {"Vendor ID"}},
        {"model name not collapsed",
         [](std::string t) { return replaced(t, "i7-8700 CPU", "i7-8700  CPU"); },
         {"Model name"}},
        {"model name with a trailing space",
         [](std::string t) { return replaced(t, "3.20GHz\n", "3.20GHz \n"); },
         {"Model name"}},
        {"family",
         [](std::string t) { return replaced(t, "family:          6", "family:          15"); },
         {"CPU family"}},
        {"model", [](std::string t) { return replaced(t, "158", "14"); }, {"Model"}},
        {"stepping",
         [](std::string t) {
             // "unknown" is no number, so the row no longer matches CPUID's stepping of 10.
             return replaced(t, "Stepping:            10", "Stepping:            unknown");
         },
         {"Stepping"}},
        {"sockets",
         [](std::string t) {
             return replaced(t, "Socket(s):           1", "Socket(s):           2");
         },
         {"Socket(s)"}},
        {"cores",
         [](std::string t) {
             return replaced(t, "Core(s):             6", "Core(s):             12");
         },
         {"Core(s)"}},
        {"cores per socket",
         [](std::string t) { return replaced(t, "per socket:  6", "per socket:  mixed"); },
         {"Core(s) per socket"}},
        {"threads per core",
         [](std::string t) { return replaced(t, "per core:  2", "per core:  1"); },
         {"Thread(s) per core"}},
        {"NUMA nodes",
         [](std::string t) { return replaced(t, "node(s):        1", "node(s):        unknown"); },
         {"NUMA node(s)"}},
        {"MHz", [](std::string t) { return replaced(t, "3192", "3200"); }, {"CPU max MHz"}},
        {"MHz in hex", [](std::string t) { return replaced(t, "3192", "0xc78"); }, {"CPU max MHz"}},
        {"L1d",
         [](std::string t) {
             return replaced(t, "L1d cache:           192.0", "L1d cache:           384.0");
         },
         {"L1d cache"}},
        {"L2 rounded otherwise",
         [](std::string t) { return replaced(t, "1.5 MiB", "1536.0 KiB"); },
         {"L2 cache"}},
        {"virtualization",
         [](std::string t) { return replaced(t, "VT-x", "AMD-V"); },
         {"Virtualization"}},
        {"hypervisor",
         [](std::string t) { return replaced(t, "KVMKVMKVM", "KVMKVMKVM\t"); },
         {"Hypervisor"}},
        {"a flag more",
         [](std::string t) { return replaced(t, "sse3 vmx", "sse3 sse4_2 vmx"); },
         {"Flags"}},
        {"a flag less", [](std::string t) { return replaced(t, "avx2 fpu", "fpu"); }, {"Flags"}},
        {"flags unsorted",
         [](std::string t) { return replaced(t, "sse2 sse3", "sse3 sse2"); },
         {"Flags"}},
        {"a flag Windows says is there, missing",
         [](std::string t) { return replaced(t, " sse2", ""); },
         {"Flags"}},
        {"two spaces between flags",
         [](std::string t) { return replaced(t, "lm sse2", "lm  sse2"); },
         {"Flags"}},
        // Removed rows: the sources call for each.
        {"no Architecture",
         [](std::string t) { return replaced(t, "Architecture:        amd64\n", ""); },
         {"Architecture"}},
        {"no CPU max MHz",
         [](std::string t) { return replaced(t, "CPU max MHz:         3192\n", ""); },
         {"CPU max MHz"}},
        {"no L3",
         [](std::string t) { return replaced(t, "L3 cache:            12.0 MiB\n", ""); },
         {"L3 cache"}},
        {"no Virtualization",
         [](std::string t) { return replaced(t, "Virtualization:      VT-x\n", ""); },
         {"Virtualization"}},
        {"no Hypervisor",
         [](std::string t) { return replaced(t, "Hypervisor:          KVMKVMKVM\n", ""); },
         {"Hypervisor"}},
        {"no Flags",
         [](std::string t) {
             return replaced(t, "Flags:               avx2 fpu lahf_lm lm sse2 sse3 vmx\n", "");
         },
         {"Flags"}},
        // Added rows: the sources rule each out.
        {"an L4 cache",
         [](std::string t) {
             return replaced(t,
                             "Virtualization:", "L4 cache:            128.0 MiB\nVirtualization:");
         },
         {"L4 cache"}},
        {"an L2 data cache",
         [](std::string t) {
             return replaced(t, "L3 cache:", "L2d cache:           1.5 MiB\nL3 cache:");
         },
         {"L2d cache"}},
        // Labels the report never writes, though they read as the level of one it does.
        {"an L1 data cache with a leading zero",
         [](std::string t) {
             // L01d and L003 would be levels 1 and 3 if the digits were read as numbers. Both
             // labels are instead unknown rows that differ.
             return replaced(t, "L1i cache:", "L01d cache:          1.0 GiB\nL1i cache:");
         },
         {"L01d cache"}},
        {"an L3 cache with leading zeros",
         [](std::string t) {
             return replaced(t, "Virtualization:", "L003 cache:          7 B\nVirtualization:");
         },
         {"L003 cache"}},
        {"a row no report has",
         [](std::string t) { return t + "Boost:               on\n"; },
         {"Boost"}},
        {"a row twice",
         [](std::string t) { return replaced(t, "Model:", "CPU family:          6\nModel:"); },
         {"CPU family"}},
        {"rows swapped",
         [](std::string t) {
             // After the swap only Model is named, not Stepping.
             return replaced(t, "Model:               158\nStepping:            10\n",
                             "Stepping:            10\nModel:               158\n");
         },
         {"Model"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [lines, unchecked, status, text] = run(c.change(i7Report), i7Machine());
        EXPECT_EQ(status, 1);
        EXPECT_EQ(differingRows(lines), c.differing) << text;
        // The summary's list of differing rows begins with this case's row.
        EXPECT_NE(text.find("rows that differ: " + c.differing.front()), std::string::npos);
    }
}

TEST(Comparisons, RowsTheSourcesCallForFollowTheirAnswers) {
    // A machine without the optional facts: no MHz value, no caches, no VMX or SVM, no
    // hypervisor, and the registry's values missing; its report has none of those rows.
    Observations seen = i7Machine();
    // All four registry values are absent, so the report writes "unknown" for vendor, model name
    // and the CPUID numbers.
    seen.registry = {std::optional<std::string>(), std::optional<std::string>(),
                     std::optional<std::string>(), std::optional<std::uint32_t>()};
    // ECX keeps bit 0 alone, which drops VMX and the hypervisor bit. The report may then leave out
    // Virtualization and vmx.
    seen.cpuid.signature.ecx = 0x1; // sse3 alone
    seen.cpuid.hypervisor.reset();
    // No cache records, so no cache row is called for, and the report has none.
    seen.topology->cacheBytes.clear();
    seen.wmi.hypervisorPresent = false;
    seen.presentFeatures.clear();
    const std::string report = "Architecture:        amd64\n"
                               "CPU(s):              12\n"
                               "Vendor ID:           unknown\n"
                               "Model name:          unknown\n"
                               "CPU family:          unknown\n"
                               "Model:               unknown\n"
                               "Stepping:            unknown\n"
                               "Socket(s):           1\n"
                               "Core(s):             6\n"
                               "Core(s) per socket:  6\n"
                               "Thread(s) per core:  2\n"
                               "NUMA node(s):        1\n"
                               "Flags:               avx2 fpu lahf_lm lm sse2 sse3\n";
    const auto [lines, unchecked, status, text] = run(report, seen);
    // Family, model and stepping against CPUID still differ: the report has no numbers.
    EXPECT_EQ(differingRows(lines), (std::vector<std::string>{"CPU family", "Model", "Stepping"}))
        << printed(lines);
    // WMI's FALSE, with no hypervisor leaf, calls for no Hypervisor row, and the missing row
    // counts as the same.
    const auto line = std::ranges::find_if(lines, [](const CheckLine& l) {
        return l.row == "Hypervisor" && l.source.starts_with("WMI");
    });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->verdict, Verdict::same);
}

TEST(Comparisons, ASourceThatCannotSpeakForThisProcessIsSkippedWithItsReason) {
    Observations seen = i7Machine();
    // The note is the reason given for skipping WMI's machine-wide count: the process sees 2 of 12
    // processors, so CPU(s) 2 is held against affinity alone.
    seen.affinity = {2, "this process may run on 2 of the machine's 12 logical processors"};
    seen.wmi.hypervisorPresent = false; // Wine's answer, under a hypervisor
    // A failed query turns WMI's cores into a skip carrying the query's error as its reason.
    seen.wmi.cores = std::unexpected("query of Win32_Processor.NumberOfCores: HRESULT 0x80041010");
    std::string report = replaced(i7Report, "CPU(s):              12", "CPU(s):              2");
    report = replaced(report, "per core:  2", "per core:  mixed");
    const auto [lines, unchecked, status, text] = run(report, seen);
    // Each of those rows has another source that answered and agrees.
    EXPECT_EQ(status, 0) << text;
    for (const std::string expected : {
             "CPU(s): WMI Win32_Processor.NumberOfLogicalProcessors, summed: skipped (this "
             "process may run on 2 of the machine's 12 logical processors)\n",
             "CPU(s): \"2\"; GetProcessAffinityMask, processors of this process: \"2\"; same\n",
             "Hypervisor: WMI Win32_ComputerSystem.HypervisorPresent: skipped (it says FALSE "
             "while CPUID leaf 1 ECX bit 31 is set, so it is taken as not answering)\n",
             "Core(s): WMI Win32_Processor.NumberOfCores, summed: skipped (query of "
             "Win32_Processor.NumberOfCores: HRESULT 0x80041010)\n",
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    }
    // Back at 12, the report disagrees with the affinity's 2, and the skipped WMI count of 12
    // cannot agree in its place, so the run fails.
    EXPECT_EQ(
        run(replaced(report, "CPU(s):              2", "CPU(s):              12"), seen).status, 1);
}

// In each case some rows lose their only full source, and the run must end with status 3 and
// exactly those rows unchecked. Made-up values in such rows are not caught as differing, since
// nothing that answered compares them; like deleted rows, they are unchecked.
TEST(Comparisons, ARowNoSourceThatAnsweredAgreesWithIsNamedAndFailsTheRun) {
    const struct {
        std::string what;
        std::function<void(Observations&)> change;
        std::function<std::string(std::string)> report;
        std::vector<std::string> unchecked;
        std::string line; // one of the lines that say why
    } cases[] = {
        {"the registry's model name and clock of a type the check does not read, the report's "
         "rows made up",
         [](Observations& seen) {
             seen.registry.processorNameString =
                 std::unexpected("ProcessorNameString is REG_MULTI_SZ, not REG_SZ");
             seen.registry.megahertz = std::unexpected("~MHz is REG_SZ, not REG_DWORD");
         },
         [](std::string t) {
             t = replaced(t, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz",
                          "Intel(R) Xeon(R) Platinum 9999");
             return replaced(t, "3192", "9999");
         },
         {"Model name", "CPU max MHz"},
         "CPU max MHz: unchecked, no source that answered agrees: registry ~MHz: skipped (~MHz is "
         "REG_SZ, not REG_DWORD)\n"},
        {"the same, both rows deleted",
         [](Observations& seen) {
             seen.registry.processorNameString =
                 std::unexpected("ProcessorNameString is REG_MULTI_SZ, not REG_SZ");
             seen.registry.megahertz = std::unexpected("~MHz is REG_SZ, not REG_DWORD");
         },
         [](std::string t) {
             t = replaced(t, "Model name:          Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n", "");
             return replaced(t, "CPU max MHz:         3192\n", "");
         },
         {"Model name", "CPU max MHz"},
         "Model name: unchecked, no source that answered agrees: registry ProcessorNameString: "
         "skipped (ProcessorNameString is REG_MULTI_SZ, not REG_SZ)\n"},
        {"no topology records",
         [](Observations& seen) {
             // Without topology records, nine rows lose their source. WMI's processor count still
             // matches Socket(s), but only as information, so the row stays unchecked.
             seen.topology = std::unexpected("GetLogicalProcessorInformation: error 87");
         },
         [](std::string t) { return t; },
         {"Socket(s)", "Core(s)", "Core(s) per socket", "Thread(s) per core", "NUMA node(s)",
          "L1d cache", "L1i cache", "L2 cache", "L3 cache"},
         // The firmware's count is there, but for information only.
         "Socket(s): unchecked, no source that answered agrees: the topology records: skipped "
         "(GetLogicalProcessorInformation: error 87); WMI "
         "Win32_ComputerSystem.NumberOfProcessors: same (information only) (SMBIOS, which a "
         "virtual machine fills from its virtual firmware)\n"},
        {"flags under emulation, none that Windows says are present",
         [](Observations& seen) {
             // Under emulation CPUID's flags are a known difference. With no present features,
             // nothing confirms any name, so Flags is unchecked rather than partly checked.
             seen.emulatedOn = "ARM64";
             seen.presentFeatures.clear();
         },
         [](std::string t) { return replaced(t, "sse3 vmx", "sse3 sse4_1 vmx"); },
         {"Flags"},
         "Flags: unchecked, no source that answered agrees: CPUID leaves 1, 7 and 0x80000001: "
         "known difference (under x64 emulation on ARM64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Observations seen = i7Machine();
        c.change(seen);
        const auto [lines, unchecked, status, text] = run(c.report(i7Report), seen);
        EXPECT_EQ(status, 3) << text;
        EXPECT_EQ(unchecked, c.unchecked) << text;
        EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\nin:\n" << text;
        // The summary must end with "no row differs" followed by the unchecked rows in the case's
        // order.
        std::string named = "; no row differs; rows unchecked: ";
        for (std::size_t i = 0; i < c.unchecked.size(); ++i) {
            named += (i == 0 ? "" : ", ") + c.unchecked[i];
        }
        EXPECT_TRUE(text.ends_with(named + "\n")) << text;
    }
}

TEST(Comparisons, TheFirmwaresCountsAreInformationOnly) {
    Observations seen = i7Machine();
    // A firmware count of 4 cores and 2 processors against the report's 6 and 1 gives two
    // information-only differences. The status stays 0.
    seen.wmi.cores = 4; // a virtual machine's firmware
    seen.wmi.processors = 2;
    const auto [lines, unchecked, status, text] = run(i7Report, seen);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
    EXPECT_EQ(std::ranges::count(lines, Verdict::informationDiffers, &CheckLine::verdict), 2);
    EXPECT_NE(printed(lines).find("Core(s): \"6\"; WMI Win32_Processor.NumberOfCores, summed: "
                                  "\"4\"; not the same (information only) (SMBIOS, which a "
                                  "virtual machine fills from its virtual firmware)\n"),
              std::string::npos)
        << printed(lines);
}

TEST(Comparisons, UnderEmulationCPUIDDescribesAnotherProcessorThanTheRegistry) {
    // Windows on ARM: the registry names the ARM processor, CPUID the emulated one, whose flags
    // need not be the ones the report's run saw.
    Observations seen = i7Machine();
    seen.emulatedOn = "ARM64";
    // The registry's identifier carries family 8, the value the report's CPU family is changed to
    // below.
    seen.registry.identifier =
        std::optional<std::string>("ARMv8 (64-bit) Family 8 Model D4B Revision 0");
    seen.presentFeatures = {10, 13, 39}; // avx, not in the report
    std::string report = replaced(i7Report, "family:          6", "family:          8");
    report = replaced(report, "Model:               158", "Model:               unknown");
    report = replaced(report, "Stepping:            10", "Stepping:            unknown");
    report = replaced(report, "sse3 vmx", "sse3 sse4_1 vmx");
    const auto [lines, unchecked, status, text] = run(report, seen);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
    // Family, model, stepping and flags against CPUID, and the feature Windows says is there.
    EXPECT_EQ(std::ranges::count(lines, Verdict::knownDifference, &CheckLine::verdict), 5)
        << printed(lines);
    // No source compares the flags whole: Windows confirms two of the names, no more.
    EXPECT_TRUE(text.ends_with("; no row differs; Flags: partly checked under x64 emulation, 2 "
                               "of 8 names against IsProcessorFeaturePresent; every other row "
                               "checked\n"))
        << text;
    // Without emulation the same mismatches with CPUID become real differences in four rows.
    seen.emulatedOn.clear();
    EXPECT_EQ(differingRows(check(report, seen)),
              (std::vector<std::string>{"CPU family", "Model", "Stepping", "Flags"}));
    // Against the registry, the same rows must still agree.
    seen.emulatedOn = "ARM64";
    // Family 6 matches CPUID but not the registry's 8, so CPU family differs even under emulation.
    EXPECT_EQ(
        differingRows(check(replaced(report, "family:          8", "family:          6"), seen)),
        std::vector<std::string>{"CPU family"});
}

TEST(Comparisons, UnderEmulationTheFlagsRowIsPartlyCheckedByTheNamesWindowsConfirms) {
    // The names IsProcessorFeaturePresent says yes to, each in the report, are all that can be
    // checked of the row: the summary says how many of its names that is, and the run passes.
    // Anything else that is unchecked still fails it, and on an x86-64 machine the row is checked
    // against CPUID whole.
    const struct {
        std::string what;
        std::string emulatedOn;
        std::vector<std::uint32_t> present;
        std::string flags;
        int status;
        std::string summaryEnd;
    } cases[] = {
        {"three names, each confirmed",
         "ARM64",
         {10, 13, 41},
         "avx512f sse2 sse3",
         0,
         "; no row differs; Flags: partly checked under x64 emulation, 3 of 3 names against "
         "IsProcessorFeaturePresent; every other row checked\n"},
        {"one of four names confirmed, the others of other processors",
         "ARM64",
         {10},
         "avx2 fpu sse2 sse4_2",
         0,
         "; no row differs; Flags: partly checked under x64 emulation, 1 of 4 names against "
         "IsProcessorFeaturePresent; every other row checked\n"},
        {"on an x86-64 machine, the names Windows confirms against CPUID's",
         "",
         {10, 13, 41},
         "avx512f sse2 sse3",
         1,
         "; rows that differ: Flags; every row checked\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Observations seen = i7Machine();
        seen.emulatedOn = c.emulatedOn;
        seen.presentFeatures = c.present;
        // In the second case only 10 (sse2) is confirmed, and the three other names do not make
        // the row differ. In the third case avx512f is not in the fixture's CPUID words, so on
        // x86-64 Flags differs.
        const auto [lines, unchecked, status, text] =
            run(replaced(i7Report, "avx2 fpu lahf_lm lm sse2 sse3 vmx", c.flags), seen);
        EXPECT_EQ(status, c.status) << text;
        EXPECT_TRUE(unchecked.empty()) << text;
        EXPECT_TRUE(text.ends_with(c.summaryEnd)) << text;
    }

    // A row unchecked beside it fails the run, and the summary names both.
    Observations seen = i7Machine();
    seen.emulatedOn = "ARM64";
    // The MHz value has a type the check does not read, so CPU max MHz is unchecked and the status
    // is 3. Flags is still partly checked: sse2 and sse3 are 2 of its 8 names.
    seen.registry.megahertz = std::unexpected("~MHz is REG_SZ, not REG_DWORD");
    const auto [lines, unchecked, status, text] =
        run(replaced(i7Report, "sse3 vmx", "sse3 sse4_1 vmx"), seen);
    EXPECT_EQ(status, 3) << text;
    EXPECT_EQ(unchecked, std::vector<std::string>{"CPU max MHz"}) << text;
    EXPECT_TRUE(text.ends_with("; no row differs; Flags: partly checked under x64 emulation, 2 of "
                               "8 names against IsProcessorFeaturePresent; rows unchecked: CPU "
                               "max MHz\n"))
        << text;
}

TEST(Comparisons, AFlagNameOutsideTheChecksTableDiffersOnAnyMachine) {
    for (const std::string emulatedOn : {"ARM64", ""}) {
        SCOPED_TRACE("emulated on: " + emulatedOn);
        Observations seen = i7Machine();
        seen.emulatedOn = emulatedOn;
        seen.presentFeatures = {10, 13, 41}; // sse2, sse3, avx512f
        const auto [lines, unchecked, status, text] =
            run(replaced(i7Report, "avx2 fpu lahf_lm lm sse2 sse3 vmx",
                         "avx512f made_up_flag sse2 sse3"),
                seen);
        // made_up_flag is in no table, so the row differs whether the process is emulated or not.
        // The line names the flag, with the table as its source.
        EXPECT_EQ(status, 1) << text;
        EXPECT_EQ(differingRows(lines), std::vector<std::string>{"Flags"}) << text;
        EXPECT_NE(text.find("Flags: \"made_up_flag\"; the check's table of flags: no such name; "
                            "differs\n"),
                  std::string::npos)
            << text;
    }
}

TEST(Comparisons, AHyperVGuestsOwnReportPasses) {
    // A hosted runner: Hyper-V sets the hypervisor bit and names itself, WMI says a hypervisor
    // is present, and the guest sees no VMX.
    Observations seen = i7Machine();
    // Bits 0 and 31 without bit 5: SSE3 and the hypervisor bit, no VMX. The report therefore drops
    // Virtualization and vmx.
    seen.cpuid.signature.ecx = 0x80000001; // sse3, hypervisor
    // EBX, ECX and EDX spell "Microsoft Hv". EAX 0x4000000B is the highest hypervisor leaf.
    seen.cpuid.hypervisor = CPUIDWords{0x4000000B, word("Micr"), word("osof"), word("t Hv")};
    seen.wmi.hypervisorPresent = true;
    std::string report = replaced(i7Report, "Virtualization:      VT-x\n", "");
    report = replaced(report, "KVMKVMKVM", "Microsoft Hv");
    report = replaced(report, " vmx\n", "\n");
    const auto [lines, unchecked, status, text] = run(report, seen);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
    EXPECT_NE(text.find("Hypervisor: \"Microsoft Hv\"; WMI Win32_ComputerSystem.HypervisorPresent: "
                        "TRUE, so a row; same\n"),
              std::string::npos)
        << text;
}

TEST(Comparisons, ATwoGroupMachinesOwnReportPassesWithEveryRowChecked) {
    // Its records are made up (see twoGroupMachine); the process runs in one group of eight
    // logical processors, which is what the report counts.
    const auto decoded = decodeTopologyRecords(test::twoGroupMachine());
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    // The decoded records must agree with 16 logical processors in 2 groups before their counts
    // can stand in the observations.
    auto counts = agreeingRecords(*decoded, 16, 2);
    ASSERT_TRUE(counts.has_value()) << counts.error();
    counts->source = "GetLogicalProcessorInformationEx (every group)";
    Observations seen = i7Machine();
    // CPU(s) 8 is held against the affinity's 8. The note is the reason WMI's machine-wide 16
    // cannot speak for this process.
    seen.affinity = {8, "the machine has 2 processor groups"};
    seen.topology = *counts;
    seen.wmi.logicalProcessors = 16;
    seen.wmi.cores = 8;
    seen.wmi.processors = 2;
    std::string report = replaced(i7Report, "CPU(s):              12", "CPU(s):              8");
    // Every topology row now follows the decoded records, from Socket(s) 2 to L3 at 64.0 MiB, in
    // place of the i7's values.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"Socket(s):           1", "Socket(s):           2"},
             {"Core(s):             6", "Core(s):             8"},
             {"per socket:  6", "per socket:  4"},
             {"per core:  2", "per core:  1"},
             {"node(s):        1", "node(s):        2"},
             {"L1d cache:           192.0 KiB", "L1d cache:           384.0 KiB"},
             {"L1i cache:           192.0 KiB", "L1i cache:           256.0 KiB"},
             {"L2 cache:            1.5 MiB", "L2 cache:            8.0 MiB"},
             {"L3 cache:            12.0 MiB", "L3 cache:            64.0 MiB"},
         }) {
        report = replaced(report, from, to);
    }
    const auto [lines, unchecked, status, text] = run(report, seen);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
    EXPECT_NE(text.find("L3 cache: \"64.0 MiB\"; GetLogicalProcessorInformationEx (every group) "
                        "cache records: \"64.0 MiB\"; same\n"),
              std::string::npos)
        << text;
}

TEST(Comparisons, CPUsComeFromWMIOnlyWhenItAnswersForTheWholeMachine) {
    Observations seen = i7Machine();
    seen.wmi.logicalProcessors = 16;
    // Affinity says 12, and WMI answers for the whole machine, so its 16 is compared and CPU(s)
    // differs.
    EXPECT_EQ(differingRows(check(i7Report, seen)), std::vector<std::string>{"CPU(s)"});
    seen.wmi.logicalProcessors =
        std::unexpected("CoCreateInstance(WbemLocator): HRESULT 0x80040154");
    const auto [lines, unchecked, status, text] = run(i7Report, seen);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
    EXPECT_NE(printed(lines).find("CPU(s): WMI Win32_Processor.NumberOfLogicalProcessors, summed: "
                                  "skipped (CoCreateInstance(WbemLocator): HRESULT 0x80040154)\n"
                                  "CPU(s): \"12\"; GetProcessAffinityMask"),
              std::string::npos)
        << printed(lines);
}

TEST(Comparisons, NoByteOfTheReportReachesTheLinesRaw) {
    const struct {
        std::string what;
        std::string report;
        std::string line;
    } cases[] = {
        {"a byte order mark before the first label", "\xEF\xBB\xBF" + i7Report,
         "\\xEF\\xBB\\xBFArchitecture: \" amd64\"; the rows a report has: no row; differs "
         "(no source calls for a row of this name)\n"},
        {"an escape sequence in a label, a C1 control in its value",
         i7Report + "Boost\x1B[2J:           on\xC2\x9B\n",
         "Boost\\x1B[2J: \"on\\xC2\\x9B\"; the rows a report has: no row; differs"},
    };
    // A byte order mark glued to the first label makes that label an unknown row, so each case
    // fails with status 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [lines, unchecked, status, text] = run(c.report, i7Machine());
        EXPECT_EQ(status, 1);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        // Every printed byte must be printable ASCII or a newline: nothing below 0x20 except '\n',
        // and nothing from 0x7F up.
        EXPECT_EQ(std::ranges::count_if(text,
                                        [](char b) {
                                            const auto byte = static_cast<unsigned char>(b);
                                            return (byte < 0x20 && b != '\n') || byte >= 0x7F;
                                        }),
                  0)
            << text;
    }
}

TEST(Comparisons, CacheTypesOfOneLevelAndKindAddUp) {
    Observations seen = i7Machine();
    // Unified and trace caches share the kind without a letter.
    seen.topology->cacheBytes[{3, 3}] = 12582912;
    // A trace L3 of 12582912 bytes adds to the unified 12582912, giving 25165824 bytes, which is
    // shown as 24.0 MiB.
    const auto [lines, unchecked, status, text] =
        run(replaced(i7Report, "12.0 MiB", "24.0 MiB"), seen);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(unchecked.empty()) << text;
}

} // namespace
} // namespace crosscheck
