/*
 * Checks that a registry value of the wrong type is named as "name is actual, not expected", and
 * that unknown type codes print as eight hex digits.
 */
#include "registry_types.h"

#include <gtest/gtest.h>

namespace crosscheck {
namespace {

TEST(RegistryTypes, AWrongTypeIsNamed) {
    EXPECT_EQ(wrongRegistryType("~MHz", 1, registryNumber), "~MHz is REG_SZ, not REG_DWORD");
    EXPECT_EQ(wrongRegistryType("ProcessorNameString", 7, registryText),
              "ProcessorNameString is REG_MULTI_SZ, not REG_SZ");
    EXPECT_EQ(wrongRegistryType("~MHz", 11, registryNumber), "~MHz is REG_QWORD, not REG_DWORD");
    EXPECT_EQ(registryTypeName(0), "REG_NONE");
    EXPECT_EQ(registryTypeName(12), "type 0x0000000C");
}

} // namespace
} // namespace crosscheck
