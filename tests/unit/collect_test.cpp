/*
 * Checks that collectCPUInfo builds its record from a CPUSources bundle of four callbacks.
 * sourcesWithRegistry fixes the count at 4 and makes the topology and instruction callbacks do
 * nothing, so only the registry values vary between the first two tests. The last two use
 * test::standInSources, which appends a name to calls as each source runs. They check the order of
 * calls and that a failing topology step ends collection.
 */
#include "description/collect.h"
#include "unit/stand_in_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chipsheet {
namespace {

// The registry values are captured by copy, so the returned callbacks stay usable after the
// parameter is gone.
CPUSources sourcesWithRegistry(RegistryValues values) {
    return CPUSources{
        .logicalCPUCount = [] { return std::int64_t{4}; },
        .fillTopology = [](cpuInfo&) -> Result<void> { return {}; },
        .queryCPURegistry = [values] { return values; },
        .fillInstructionInfo = [](cpuInfo&) {},
    };
}

TEST(CollectRegistry, ClockAndIdentifierGoThroughTheirReaders) {
    const auto info = collectCPUInfo(sourcesWithRegistry({
        {"VendorIdentifier", "GenuineIntel"},
        {"ProcessorNameString", "Intel(R) Xeon(R) CPU"},
        {"Identifier", "Intel64 Family 6 Model 85 Stepping 07"},
        {"~MHz", "0x82f"},
    }));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ((*info)->VendorID, "GenuineIntel");
    EXPECT_EQ((*info)->ModelName, "Intel(R) Xeon(R) CPU");
    // Family, Model and Stepping come from the Identifier text and stay text, so Stepping keeps
    // its leading zero as "07".
    EXPECT_EQ((*info)->Family, "6");
    EXPECT_EQ((*info)->Model, "85");
    EXPECT_EQ((*info)->Stepping, "07");
    // ~MHz arrives as hex text: 0x82f is 8×256 + 2×16 + 15 = 2095, stored as decimal text.
    EXPECT_EQ((*info)->MaxMHz, "2095");
}

TEST(CollectRegistry, NothingReadLeavesTheRegistryFieldsEmpty) {
    const auto info = collectCPUInfo(sourcesWithRegistry({}));
    ASSERT_TRUE(info.has_value());
    // LogicalCPUs comes from the count callback, not the registry, so it is set even when no
    // registry value is read.
    EXPECT_EQ((*info)->LogicalCPUs, 4);
    for (const auto* field : {&(*info)->VendorID, &(*info)->ModelName, &(*info)->Family,
                              &(*info)->Model, &(*info)->Stepping, &(*info)->MaxMHz}) {
        EXPECT_EQ(*field, "");
    }
}

TEST(Collect, RunsTheSourcesInOrderAndFillsTheRecord) {
    std::vector<std::string> calls;
    auto info = collectCPUInfo(test::standInSources(calls, false));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(calls, (std::vector<std::string>{"count", "topology", "registry", "instructions"}));
    EXPECT_EQ((*info)->Architecture, "amd64");
    EXPECT_EQ((*info)->LogicalCPUs, 2);
    EXPECT_EQ((*info)->CoreCount, 2);
    EXPECT_EQ((*info)->VendorID, "AuthenticAMD");
    EXPECT_EQ((*info)->ModelName, "AMD Ryzen 9 7950X");
    EXPECT_EQ((*info)->MaxMHz, "");
    EXPECT_EQ((*info)->Flags, std::vector<std::string>{"sse"});
}

TEST(Collect, TopologyFailureStopsEverythingAfterIt) {
    std::vector<std::string> calls;
    auto info = collectCPUInfo(test::standInSources(calls, true));
    ASSERT_FALSE(info.has_value());
    EXPECT_EQ(info.error().message, "The parameter is incorrect.");
    // Registry and instructions are missing from calls, and the topology error's message reaches
    // the caller unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"count", "topology"}));
}

} // namespace
} // namespace chipsheet
