#pragma once

#include "description/cpu_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsheet {

struct ParsedCacheLabel {
    std::int64_t level = 0;
    std::string kind;
};

// One label per key, by level and then kind in byte order.
std::vector<std::string> orderedCacheLabels(const CacheMap& caches);

std::string formatCacheLabel(std::int64_t level, const std::string& kind);

// The key a label names; level 0 and empty kind when the label has no such form.
ParsedCacheLabel parseCacheLabel(const std::string& label);

// A byte count in binary units: "512 B", "1.5 MiB".
std::string formatBytes(std::uint64_t n);

} // namespace chipsheet
