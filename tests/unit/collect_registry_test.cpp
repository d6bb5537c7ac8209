/*
 * Checks that collectCPUInfo passes registry values through their own readers, with the other CPU
 * sources fixed so that only the registry varies.
 */
#include "description/collect.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

// The logical count is 4, the topology fill succeeds and changes nothing, and the instruction fill
// does nothing; values is copied into its lambda, so the lambda does not depend on this call's
// argument.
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
    // The numbers after Family, Model and Stepping in Identifier become these three fields as
    // text, so Stepping keeps 07 with its leading zero.
    EXPECT_EQ((*info)->Family, "6");
    EXPECT_EQ((*info)->Model, "85");
    EXPECT_EQ((*info)->Stepping, "07");
    // ~MHz is read as hexadecimal: 0x82f is 8 × 256 + 2 × 16 + 15 = 2095.
    EXPECT_EQ((*info)->MaxMHz, "2095");
}

TEST(CollectRegistry, NothingReadLeavesTheRegistryFieldsEmpty) {
    const auto info = collectCPUInfo(sourcesWithRegistry({}));
    ASSERT_TRUE(info.has_value());
    // The logical count comes from its own source, so an empty registry still leaves it at 4.
    EXPECT_EQ((*info)->LogicalCPUs, 4);
    for (const auto* field : {&(*info)->VendorID, &(*info)->ModelName, &(*info)->Family,
                              &(*info)->Model, &(*info)->Stepping, &(*info)->MaxMHz}) {
        EXPECT_EQ(*field, "");
    }
}

} // namespace
} // namespace chipsheet
