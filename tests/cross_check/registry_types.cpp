/*
 * Names registry value types for error texts. Numbers 0 to 11 take their winnt.h names from a
 * table indexed by the number, and any other number is shown as eight hex digits.
 */
#include "registry_types.h"

#include <array>
#include <cstdio>

namespace crosscheck {

std::string registryTypeName(std::uint32_t type) {
    constexpr std::array<std::string_view, 12> names = {
        "REG_NONE",
        "REG_SZ",
        "REG_EXPAND_SZ",
        "REG_BINARY",
        "REG_DWORD",
        "REG_DWORD_BIG_ENDIAN",
        "REG_LINK",
        "REG_MULTI_SZ",
        "REG_RESOURCE_LIST",
        "REG_FULL_RESOURCE_DESCRIPTOR",
        "REG_RESOURCE_REQUIREMENTS_LIST",
        "REG_QWORD",
    };
    // Twelve names cover the numbers 0 to 11; 12 and above, for example 12, give "type
    // 0x0000000C".
    if (type < names.size()) {
        return std::string(names[type]);
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "type 0x%08X", static_cast<unsigned>(type));
    return text.data();
}

std::string wrongRegistryType(std::string_view name, std::uint32_t type, std::uint32_t wanted) {
    return std::string(name) + " is " + registryTypeName(type) + ", not " +
           registryTypeName(wanted);
}

} // namespace crosscheck
