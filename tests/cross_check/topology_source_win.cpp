/*
 * Reads the machine's processor topology into TopologyCounts by one of two routes, chosen by the
 * count of active processor groups. With one group, the records of GetLogicalProcessorInformation
 * are tallied here by their relationship. With more groups, the raw byte buffer of
 * GetLogicalProcessorInformationEx goes to decodeTopologyRecords. Its result must then pass
 * agreeingRecords against the system's own counts of processors and groups. Each route labels its
 * counts with the call it used.
 */
#include "sources_win.h"

#include "topology_records.h"

#include <cstdint>
#include <vector>

namespace crosscheck {

namespace {

// The older call describes only the processor group of the calling thread: the check's source
// on a machine of one group, where it shares nothing with the program's call.
Answer<TopologyCounts> oneGroupsRecords() {
    // The first call passes an empty buffer and zero bytes, so it fails with
    // ERROR_INSUFFICIENT_BUFFER and leaves the size it needs in bytes. The loop then grows the
    // buffer and calls again until the call succeeds or fails in another way.
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records;
    DWORD bytes = 0;
    while (!GetLogicalProcessorInformation(records.data(), &bytes)) {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER) {
            return std::unexpected("GetLogicalProcessorInformation: " + systemText(error));
        }
        // One record more than the division gives, so a size that is not a whole number of records
        // still fits: were records 32 bytes, a request of 970 bytes would give 30 + 1 = 31
        // records.
        records.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
        bytes = static_cast<DWORD>(records.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    }
    // On success bytes holds what was written, so the vector is cut down to the records actually
    // filled.
    records.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));

    TopologyCounts counts;
    counts.source = "GetLogicalProcessorInformation";
    for (const auto& record : records) {
        switch (record.Relationship) {
        case RelationProcessorPackage:
            ++counts.packages;
            break;
        case RelationProcessorCore:
            ++counts.cores;
            break;
        case RelationNumaNode:
            ++counts.numaNodes;
            break;
        // Sizes add up per level and cache type, so six per-core caches of 32768 bytes at one
        // level and type make 196608 bytes under one key.
        case RelationCache:
            counts
                .cacheBytes[{record.Cache.Level, static_cast<std::uint32_t>(record.Cache.Type)}] +=
                record.Cache.Size;
            break;
        default:
            break;
        }
    }
    return counts;
}

} // namespace

// Every group's records, read by the check's own decoder and held against the system's own
// counts of logical processors and groups.
Answer<TopologyCounts> readEveryGroupsTopology() {
    const WORD groups = GetActiveProcessorGroupCount();
    std::vector<std::uint8_t> records;
    DWORD bytes = 0;
    while (!GetLogicalProcessorInformationEx(
        RelationAll, reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(records.data()),
        &bytes)) {
        const DWORD error = GetLastError();
        // Stopping when the call asks for no more than the buffer already holds keeps a repeated
        // insufficient-buffer answer from looping forever.
        if (error != ERROR_INSUFFICIENT_BUFFER || bytes <= records.size()) {
            return std::unexpected("GetLogicalProcessorInformationEx: " + systemText(error));
        }
        records.resize(bytes);
    }
    records.resize(bytes);
    const auto decoded = decodeTopologyRecords(records);
    if (!decoded) {
        return std::unexpected("GetLogicalProcessorInformationEx: " + decoded.error());
    }
    auto counts = agreeingRecords(*decoded, GetActiveProcessorCount(ALL_PROCESSOR_GROUPS), groups);
    if (!counts) {
        return std::unexpected("GetLogicalProcessorInformationEx: " + counts.error());
    }
    counts->source = "GetLogicalProcessorInformationEx (every group)";
    return counts;
}

Answer<TopologyCounts> readTopology() {
    return GetActiveProcessorGroupCount() == 1 ? oneGroupsRecords() : readEveryGroupsTopology();
}

} // namespace crosscheck
