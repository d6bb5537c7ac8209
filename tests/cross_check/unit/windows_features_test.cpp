/*
 * Every entry of the Windows feature table must name a flag isFlagName accepts, carry a number no
 * other entry has and a name starting "PF_", while numbers 20 and 21 stay out.
 */
#include "windows_features.h"

#include "cpuid_decode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace crosscheck {
namespace {

TEST(WindowsFeatures, EachNumberNamesOneFlagOfTheReport) {
    std::set<std::uint32_t> numbers;
    for (const auto& feature : windowsFeatures()) {
        SCOPED_TRACE(std::string(feature.name));
        EXPECT_TRUE(isFlagName(feature.flag)) << feature.flag;
        EXPECT_TRUE(numbers.insert(feature.number).second) << "twice: " << feature.number;
        EXPECT_TRUE(feature.name.starts_with("PF_"));
    }
    // Second-level address translation and firmware virtualization are no instruction set.
    EXPECT_FALSE(numbers.contains(20));
    EXPECT_FALSE(numbers.contains(21));
}

} // namespace
} // namespace crosscheck
