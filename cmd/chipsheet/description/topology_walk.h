#pragma once

#include "common/error.h"
#include "description/cpu_info.h"

#include <cstdint>
#include <span>
#include <string>

namespace chipsheet {

// Counts the package, core and NUMA-node records and totals the cache records of the
// processor information the system returned: `buffer` holds the records and `length` is the
// byte count the system reported for them. A record that does not fit, or is too short for
// what is read from it, fails the walk with its offset; on failure nothing is written into
// `info`.
Result<void> walkTopology(std::span<const std::uint8_t> buffer, std::uint32_t length,
                          cpuInfo& info);

// The kind part of a cache key: "d" for data, "i" for instruction, empty for every other
// type (unified, trace, unknown codes), so trace caches share the unified entry of their level.
std::string cacheKind(std::uint32_t type);

} // namespace chipsheet
