#include "report/cache_rows.h"

namespace chipsheet {

// Placeholder until the cache rows land: no labels, so no cache row is written.
std::vector<std::string> orderedCacheLabels(const cacheMap&) {
    return {};
}

std::string formatCacheLabel(std::int64_t, const std::string&) {
    return {};
}

parsedCacheLabel parseCacheLabel(const std::string&) {
    return {};
}

std::string formatBytes(std::uint64_t) {
    return {};
}

} // namespace chipsheet
