#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>

namespace chipsheet::fuzz {

// A broken property is a finding: say which one and abort, so libFuzzer keeps the input.
// Unlike assert, this stays on in optimised builds.
inline void require(bool holds, std::string_view property,
                    std::source_location where = std::source_location::current()) {
    if (!holds) {
        std::fprintf(stderr, "%s:%u: property does not hold: %.*s\n", where.file_name(),
                     static_cast<unsigned>(where.line()), static_cast<int>(property.size()),
                     property.data());
        std::abort();
    }
}

} // namespace chipsheet::fuzz
