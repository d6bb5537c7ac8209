#include "platform/registry_win.h"

#include <gtest/gtest.h>

namespace chipsheet {
namespace {

const std::string processorKey = "HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

TEST(RegQuery, ReadsAValueThroughTheSystemTool) {
    const auto vendor = regQuery(processorKey, "VendorIdentifier");
    ASSERT_TRUE(vendor.has_value()) << vendor.error().message;
    EXPECT_FALSE(vendor->empty());
}

TEST(RegQuery, AFailingToolGivesItsExitStatus) {
    const auto missing = regQuery(processorKey, "NoSuchValue");
    ASSERT_FALSE(missing.has_value());
    ASSERT_NE(missing.error().cause, nullptr);
    EXPECT_EQ(missing.error().cause->message, "exit status 1");
    EXPECT_EQ(missing.error().message.rfind("exit status 1: ", 0), 0U);
}

TEST(QueryCPURegistry, ReadsTheFourValues) {
    const auto values = queryCPURegistry();
    for (const char* name : {"VendorIdentifier", "ProcessorNameString", "Identifier", "~MHz"}) {
        ASSERT_TRUE(values.contains(name)) << name;
        EXPECT_FALSE(values.at(name).empty()) << name;
    }
}

} // namespace
} // namespace chipsheet
