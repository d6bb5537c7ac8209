#include "sources_win.h"

#include <vector>

namespace crosscheck {

Answer<TopologyCounts> readTopology() {
    // The older call describes only the processor group of the calling thread.
    if (const WORD groups = GetActiveProcessorGroupCount(); groups != 1) {
        return std::unexpected("the machine has " + std::to_string(groups) +
                               " processor groups, and GetLogicalProcessorInformation describes "
                               "only one");
    }
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records;
    DWORD bytes = 0;
    while (!GetLogicalProcessorInformation(records.data(), &bytes)) {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER) {
            return std::unexpected("GetLogicalProcessorInformation: " + systemText(error));
        }
        records.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
        bytes = static_cast<DWORD>(records.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    }
    records.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));

    TopologyCounts counts;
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

} // namespace crosscheck
