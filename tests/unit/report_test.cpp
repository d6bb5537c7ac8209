/*
 * Tests that writeReport turns a cpuInfo record into aligned "Label: value" rows, handing each row
 * to an OutputSink in its own call, and that runReport collects through CPUSources before it
 * reports. capturedOutput keeps every sink call separate, so a test can check both the joined text
 * and how many writes there were. The cases cover the twelve rows printed for any record and the
 * optional rows that follow them. They also cover the derived per-socket and per-core values,
 * cache ordering and size units, and the exit status with its single error line when collection
 * fails.
 */
#include "report/report.h"
#include "unit/stand_in_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chipsheet {
namespace {

// Keeps each write apart, so tests see both the text and how it was handed over.
struct capturedOutput {
    // One entry per sink call, in call order; the empty-record test counts them to prove that each
    // row is written separately.
    std::vector<std::string> writes;
    OutputSink sink() {
        // The lambda holds this, so the sink must not be used after its capturedOutput is gone;
        // each call builds a new std::string from the view it is given.
        return [this](std::string_view text) { writes.emplace_back(text); };
    }
    // Joins the writes in order with nothing between them, so every line feed in the result comes
    // from the rows themselves.
    std::string text() const {
        std::string all;
        for (const auto& w : writes) {
            all += w;
        }
        return all;
    }
};

// A default record gives an empty Architecture and a literal 0 for CPU(s), while the other ten
// fixed rows fall back to unknown; no optional row is printed.
TEST(Report, EmptyRecordPrintsTheTwelveFixedRowsOnly) {
    capturedOutput out;
    writeReport(cpuInfo{}, out.sink());
    EXPECT_EQ(out.text(), "Architecture:        \n"
                          "CPU(s):              0\n"
                          "Vendor ID:           unknown\n"
                          "Model name:          unknown\n"
                          "CPU family:          unknown\n"
                          "Model:               unknown\n"
                          "Stepping:            unknown\n"
                          "Socket(s):           unknown\n"
                          "Core(s):             unknown\n"
                          "Core(s) per socket:  unknown\n"
                          "Thread(s) per core:  unknown\n"
                          "NUMA node(s):        unknown\n");
    EXPECT_EQ(out.writes.size(), 12U) << "one write per row";
}

// Derived rows traced: Core(s) per socket is CoreCount 8 / SocketCount 1 = 8, and Thread(s) per
// core is LogicalCPUs 16 / CoreCount 8 = 2. After NUMA come clock, virtualization, hypervisor and
// flags in that order, with the flags joined by single spaces.
TEST(Report, FilledRecordPrintsOptionalRowsInOrder) {
    cpuInfo info;
    info.Architecture = "amd64";
    info.LogicalCPUs = 16;
    info.VendorID = "GenuineIntel";
    info.ModelName = "12th Gen Intel(R) Core(TM) i7-12700";
    info.Family = "6";
    info.Model = "151";
    info.Stepping = "2";
    info.SocketCount = 1;
    info.CoreCount = 8;
    info.NumaNodeCount = 1;
    info.MaxMHz = "2100";
    info.Flags = {"avx", "fpu", "sse"};
    info.Virtualization = "VT-x";
    info.HypervisorDetected = true;
    info.HypervisorVendor = "KVMKVMKVM";

    capturedOutput out;
    writeReport(info, out.sink());
    EXPECT_EQ(out.text(), "Architecture:        amd64\n"
                          "CPU(s):              16\n"
                          "Vendor ID:           GenuineIntel\n"
                          "Model name:          12th Gen Intel(R) Core(TM) i7-12700\n"
                          "CPU family:          6\n"
                          "Model:               151\n"
                          "Stepping:            2\n"
                          "Socket(s):           1\n"
                          "Core(s):             8\n"
                          "Core(s) per socket:  8\n"
                          "Thread(s) per core:  2\n"
                          "NUMA node(s):        1\n"
                          "CPU max MHz:         2100\n"
                          "Virtualization:      VT-x\n"
                          "Hypervisor:          KVMKVMKVM\n"
                          "Flags:               avx fpu sse\n");
}

// A detected hypervisor with no vendor string still gets its row, reading present; the leading
// line feed makes the match cover a whole row.
TEST(Report, HypervisorWithoutVendorShowsPresent) {
    cpuInfo info;
    info.HypervisorDetected = true;
    capturedOutput out;
    writeReport(info, out.sink());
    EXPECT_NE(out.text().find("\nHypervisor:          present\n"), std::string::npos);
}

// 4 logical CPUs over 8 cores gives no whole ratio, so the row reads mixed rather than 0.
TEST(Report, FewerAllowedProcessorsThanCoresIsMixed) {
    cpuInfo info;
    info.LogicalCPUs = 4;
    info.CoreCount = 8;
    info.SocketCount = 1;
    capturedOutput out;
    writeReport(info, out.sink());
    EXPECT_NE(out.text().find("\nThread(s) per core:  mixed\n"), std::string::npos);
}

TEST(Report, CacheRowsComeAfterTheClockInLevelOrderEachWithItsOwnTotal) {
    cpuInfo info;
    info.MaxMHz = "2100";
    info.Virtualization = "VT-x";
    // The entries are listed out of order so that the printed order has to come from the keys.
    info.Caches = {{{3, ""}, 12U << 20U},
                   {{1, "i"}, 64U << 10U},
                   {{10, ""}, 1536U << 10U},
                   {{1, "d"}, 96U << 10U},
                   {{0, ""}, 512}};
    capturedOutput out;
    writeReport(info, out.sink());
    EXPECT_NE(out.text().find("CPU max MHz:         2100\n"
                              "L0 cache:            512 B\n"
                              "L1d cache:           96.0 KiB\n"
                              "L1i cache:           64.0 KiB\n"
                              "L3 cache:            12.0 MiB\n"
                              "L10 cache:           1.5 MiB\n"
                              "Virtualization:      VT-x\n"),
              std::string::npos)
        << out.text();
}

// When fillTopology fails, runReport writes no rows, only the prefix followed by the error
// message, and returns 1.
TEST(RunReport, FailureWritesOneLineAndExitsOne) {
    std::vector<std::string> calls;
    capturedOutput out;
    EXPECT_EQ(runReport(test::standInSources(calls, true), out.sink()), 1);
    EXPECT_EQ(out.text(), "failed to collect CPU info: The parameter is incorrect.\n");
}

TEST(RunReport, SuccessExitsZero) {
    std::vector<std::string> calls;
    capturedOutput out;
    EXPECT_EQ(runReport(test::standInSources(calls, false), out.sink()), 0);
    // rfind at position 0 checks only that the output starts with these two rows; the CPU(s) value
    // 2 comes from the logicalCPUCount source.
    EXPECT_EQ(out.text().rfind("Architecture:        amd64\nCPU(s):              2\n", 0), 0U);
}

} // namespace
} // namespace chipsheet
