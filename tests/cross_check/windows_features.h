#pragma once
// Windows' processor feature numbers (IsProcessorFeaturePresent) that name an instruction-set
// feature a report lists, with that flag's name.

#include <cstdint>
#include <span>
#include <string_view>

namespace crosscheck {

struct WindowsFeature {
    std::uint32_t number;  // PF_... of winnt.h
    std::string_view name; // how winnt.h calls it, for the printed line
    std::string_view flag;
};

std::span<const WindowsFeature> windowsFeatures();

} // namespace crosscheck
