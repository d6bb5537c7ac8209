/*
 * Checks that recordMachine asks a FakeMachine for every source, keeps each answer in a
 * MachineDump and stores the report computed from them. It then checks that replayDump reproduces
 * that report, both from the dump itself and from its text after writeDump and readDump.
 * FakeMachine answers CPUID from a table of leaves, topology from two 48-byte records and registry
 * runs with a fixed line, so the recorded values can be compared with its own fields. A topology
 * query out of reach is recorded as its error text, with exit status 1 and a one-line report.
 */
#include "machine_dump/machine_recording.h"

#include "machine_dump/replay.h"
#include "probe/feature_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

constexpr std::uint32_t insufficientBuffer = 122;

// One processor-package record and one core record: the buffer the second call fills.
std::string topologyRecords() {
    std::string records(96, '\0');
    // The 96 bytes hold two records of 48 bytes; the relationship goes at each record's offset and
    // the size 48 four bytes after it.
    for (const auto& [offset, relationship] : {std::pair{0, 3}, std::pair{48, 0}}) {
        records[static_cast<std::size_t>(offset)] = static_cast<char>(relationship);
        records[static_cast<std::size_t>(offset) + 4] = 48;
    }
    return records;
}

// Four words of text, four bytes each, least significant first, as CPUID packs the brand.
CPUIDWords textWords(std::string_view text) {
    std::array<std::uint32_t, 4> words{};
    // Text longer than 16 bytes is cut, and shorter text leaves the remaining bytes zero, which
    // the last brand leaf relies on.
    std::memcpy(words.data(), text.data(), std::min<std::size_t>(text.size(), 16));
    return {words[0], words[1], words[2], words[3]};
}

// A machine that answers every source from tables and remembers the CPUID leaves it was asked.
struct FakeMachine {
    // Leaves missing from this table answer all-zero words; the brand leaves start with eight
    // spaces that the machine line must not show.
    std::map<std::uint32_t, CPUIDWords> leaves = {
        {0x0, {0x16, 0x756E6547, 0x6C65746E, 0x49656E69}},
        {0x1, {0x000906EA, 0x00100800, 0x7FFAFBFF | 0x80000000U, 0xBFEBFBFF}},
        {0x7, {0, 0x029C6FBF, 0x40000000, 0}},
        {0x40000000, {0x40000001, 0x4B4D564B, 0x564B4D56, 0x0000004D}},
        {0x80000000, {0x80000008, 0, 0, 0}},
        {0x80000001, {0, 0, 0x00000121, 0x2C100000}},
        // Older processors put spaces in front of their brand.
        {0x80000002, textWords("        Made-up ")},
        {0x80000003, textWords("Processor @ 2GHz")},
        {0x80000004, textWords(std::string_view("\0\0\0\0", 4))},
    };
    std::vector<std::uint32_t> asked;
    std::string records = topologyRecords();
    bool topologyReachable = true;

    // These are the answers plus the system version and code pages, which recordMachine stores
    // alongside them.
    MachineSources sources() {
        return {
            .answers = answers(),
            .systemVersion = [] { return std::string("Windows 10.0 build 19045"); },
            .codePages = [] { return CodePages{.console = 0, .oem = 437, .ansi = 1252}; },
        };
    }

    MachineAnswers answers() {
        return {
            .processAffinity =
                [] {
                    return ProcessAffinity{true, 0x3, 0xF};
                },
            .processorCount = [] { return std::uint32_t{4}; },
            .topologyQuery = [this]() -> Result<TopologyCall> {
                if (!topologyReachable) {
                    return std::unexpected(Error("Failed to find GetLogicalProcessorInformationEx "
                                                 "procedure in kernel32.dll: not here"));
                }
                return [this](std::uint8_t* buffer, std::uint32_t& length) {
                    // The sizing call reports the length of records with insufficientBuffer,
                    // recorded as {false, 96, 122}; the second call copies every byte, so its
                    // buffer must hold at least that many.
                    if (buffer == nullptr) {
                        length = static_cast<std::uint32_t>(records.size());
                        return TopologyCallResult{false, insufficientBuffer};
                    }
                    std::memcpy(buffer, records.data(), records.size());
                    return TopologyCallResult{true, 0};
                };
            },
            .messageText = [](std::uint32_t) { return std::optional<std::string>(); },
            .cpuid =
                [this](std::uint32_t leaf, std::uint32_t) {
                    asked.push_back(leaf);
                    const auto it = leaves.find(leaf);
                    return it == leaves.end() ? CPUIDWords{} : it->second;
                },
            .regRuns =
                [](const std::string& name) {
                    return ToolRun{.exitStatus = 0U,
                                   .output = "\r\n    " + name + "    REG_SZ    made-up\r\n",
                                   .errorOutput = {}};
                },
        };
    }
};

TEST(RecordMachine, RecordsEverySourceAndTheReportComputedFromIt) {
    FakeMachine machine;
    const MachineDump dump = recordMachine(machine.sources(), "1.2.3");

    // This is the brand from leaves 0x80000002 to 0x80000004 without its leading spaces, followed
    // by the system version.
    EXPECT_EQ(dump.machine, "Made-up Processor @ 2GHz, Windows 10.0 build 19045");
    EXPECT_EQ(dump.codePages, (CodePages{0, 437, 1252}));
    EXPECT_EQ(dump.affinity, (ProcessAffinity{true, 0x3, 0xF}));
    EXPECT_EQ(dump.processors, 4U);
    // Both calls must be present before they are dereferenced.
    ASSERT_TRUE(dump.topologyCalls[0] && dump.topologyCalls[1]);
    EXPECT_EQ(*dump.topologyCalls[0], (RecordedTopologyCall{false, 96, insufficientBuffer}));
    EXPECT_EQ(*dump.topologyCalls[1], (RecordedTopologyCall{true, 96, 0}));
    EXPECT_EQ(dump.topologyBytes, machine.records);
    // Every leaf the probe may execute, whatever the processor reports as its highest.
    for (const std::uint32_t leaf : probedLeaves) {
        // Leaves are looked up by leaf and subleaf, here with subleaf 0.
        const auto recorded = dump.cpuid.find({leaf, 0});
        ASSERT_NE(recorded, dump.cpuid.end()) << std::hex << leaf;
        EXPECT_EQ(recorded->second, machine.leaves.at(leaf)) << std::hex << leaf;
    }
    // There is one run for each registry value the program reads, each kept with its exact output.
    ASSERT_EQ(dump.reg.size(), 4U);
    EXPECT_EQ(dump.reg.at("~MHz").output, "\r\n    ~MHz    REG_SZ    made-up\r\n");

    // The report lines are what replay computes from the record, from its text too.
    const auto replayed = replayDump(dump);
    ASSERT_TRUE(replayed) << replayed.error().message;
    EXPECT_EQ(dump.exitStatus, 0U);
    // No difference means replay gives the same report lines and exit status as those recorded.
    EXPECT_EQ(firstDifference(dump, *replayed), std::nullopt);
    const auto read = readDump(writeDump(dump));
    ASSERT_TRUE(read) << read.error().message;
    const auto replayedText = replayDump(*read);
    ASSERT_TRUE(replayedText) << replayedText.error().message;
    EXPECT_EQ(replayedText->output, replayed->output);
    // The single processor-package record gives one socket; the hypervisor name comes from the
    // 0x40000000 words in the table.
    EXPECT_NE(replayed->output.find("Socket(s):           1\n"), std::string::npos);
    EXPECT_NE(replayed->output.find("Hypervisor:          KVMKVMKVM\n"), std::string::npos);
}

TEST(RecordMachine, ATopologyOutOfReachIsRecordedWithTheFailureItGives) {
    FakeMachine machine;
    machine.topologyReachable = false;
    const MachineDump dump = recordMachine(machine.sources(), "1.2.3");

    EXPECT_EQ(dump.topologyUnavailable,
              "Failed to find GetLogicalProcessorInformationEx procedure in kernel32.dll: "
              "not here");
    // The query failed before any call was made, so neither call is recorded.
    EXPECT_FALSE(dump.topologyCalls[0] || dump.topologyCalls[1]);
    EXPECT_EQ(dump.exitStatus, 1U);
    // The report is the single failure line, with the query's error text after the prefix.
    ASSERT_EQ(dump.report.size(), 1U);
    EXPECT_EQ(*dump.report.begin(),
              "failed to collect CPU info: Failed to find GetLogicalProcessorInformationEx "
              "procedure in kernel32.dll: not here");
}

} // namespace
} // namespace chipsheet
