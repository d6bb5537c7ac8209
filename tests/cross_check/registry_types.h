#pragma once
// The types a registry value can have, by the names reg and regedit show, for the check to say
// which one it found where it reads only REG_SZ texts and a REG_DWORD clock.

#include <cstdint>
#include <string>
#include <string_view>

namespace crosscheck {

// The numbers of winnt.h, which the portable rules do not include.
inline constexpr std::uint32_t registryText = 1;   // REG_SZ
inline constexpr std::uint32_t registryNumber = 4; // REG_DWORD

// "REG_MULTI_SZ" for 7; "type 0x0000002A" for a number no type has.
std::string registryTypeName(std::uint32_t type);

// Why a value is not read: "~MHz is REG_SZ, not REG_DWORD".
std::string wrongRegistryType(std::string_view name, std::uint32_t type, std::uint32_t wanted);

} // namespace crosscheck
