#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// description/ owns the one description of the processor (cpuInfo, here) and its collection
// (collect.h): the sources it is filled from, in order, and the portable part of each source,
// the topology walk, the registry values and how they reach the record, the count of logical
// processors. The platform hands it raw answers; everything that reads them lives here.

namespace chipsheet {

// Key of the cache totals: level as the platform reports it, and "d", "i" or empty for any
// other cache type (unified, trace, ...).
struct cacheKey {
    std::int64_t level = 0;
    std::string kind;

    bool operator==(const cacheKey&) const = default;
};

struct CacheKeyHash {
    std::size_t operator()(const cacheKey& k) const noexcept {
        return std::hash<std::int64_t>{}(k.level) * 31U ^ std::hash<std::string>{}(k.kind);
    }
};

using CacheMap = std::unordered_map<cacheKey, std::uint64_t, CacheKeyHash>;

// The one description of the processor. Empty texts and zero counts mean "not found".
struct cpuInfo {
    std::string Architecture;
    std::int64_t LogicalCPUs = 0;
    std::string VendorID;
    std::string ModelName;
    std::string Family;
    std::string Model;
    std::string Stepping;
    std::int64_t SocketCount = 0;
    std::int64_t CoreCount = 0;
    std::int64_t NumaNodeCount = 0;
    std::string MaxMHz;
    CacheMap Caches;
    std::vector<std::string> Flags;
    std::string Virtualization;
    std::string HypervisorVendor;
    bool HypervisorDetected = false;
};

} // namespace chipsheet
