/*
 * Runs the registry reads of the processor's values against the live system. The tests cover one
 * value read by name, a name the system lacks, and the four values read together, each run's
 * status then turned into a value or an error by interpretRegRun.
 */
#include "description/processor_registry.h"
#include "description/reg_output.h"
#include "platform/registry_win.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

TEST(CPURegistryRuns, ReadAValueThroughTheSystemTool) {
    // cpuRegistryRuns() yields a callable; each call with a value name gives one run, whose
    // exitStatus holds the tool's status or the error of starting it.
    const auto run = cpuRegistryRuns()("VendorIdentifier");
    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(*run.exitStatus, 0U);
    const auto vendor = interpretRegRun(run, "VendorIdentifier");
    ASSERT_TRUE(vendor.has_value()) << vendor.error().message;
    EXPECT_FALSE(vendor->empty());
}

// A tool that ran but failed is not an error of starting it, so exitStatus still holds a value.
TEST(CPURegistryRuns, AFailingToolGivesItsExitStatus) {
    const auto run = cpuRegistryRuns()("NoSuchValue");
    ASSERT_TRUE(run.exitStatus.has_value()) << run.exitStatus.error().message;
    EXPECT_EQ(*run.exitStatus, 1U);
    const auto missing = interpretRegRun(run, "NoSuchValue");
    ASSERT_FALSE(missing.has_value());
    // The status is kept as the error's cause and repeated at the start of its message, so both
    // the chain and the text name it.
    ASSERT_NE(missing.error().cause, nullptr);
    EXPECT_EQ(missing.error().cause->message, "exit status 1");
    EXPECT_EQ(missing.error().message.rfind("exit status 1: ", 0), 0U);
}

TEST(CPURegistryRuns, ReadTheFourValues) {
    const auto values = readProcessorValues(cpuRegistryRuns());
    // ReadTheFourValues expects each of these four names, none of them empty.
    for (const char* name : {"VendorIdentifier", "ProcessorNameString", "Identifier", "~MHz"}) {
        ASSERT_TRUE(values.contains(name)) << name;
        EXPECT_FALSE(values.at(name).empty()) << name;
    }
}

} // namespace
} // namespace chipsheet
