#include "platform/topology_win.h"

#include "platform/system_library_win.h"
#include "platform/system_message_win.h"

#include <cstdint>

namespace chipsheet {

topologyCall topologyCallOf(processorInformationQuery query) {
    return [query](std::uint8_t* buffer, std::uint32_t& length) {
        auto* records = reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(buffer);
        DWORD inOut = length;
        SetLastError(0);
        const BOOL succeeded = query(RelationAll, records, &inOut);
        const DWORD lastError = GetLastError();
        length = inOut;
        return topologyCallResult{succeeded != 0, lastError};
    };
}

Result<void> fillTopologyFrom(processorInformationQuery query, cpuInfo& info) {
    return fillTopologyFromCalls(topologyCallOf(query), systemMessageText, info);
}

Result<processorInformationQuery> findTopologyQuery() {
    // Looked up at every call, from the system directory only.
    auto entry = findSystemProcedure("kernel32.dll", "GetLogicalProcessorInformationEx");
    if (!entry) {
        return std::unexpected(std::move(entry.error()));
    }
    // Through a function pointer without parameters, the cast to the query's true type is not
    // reported as a mismatch of function types.
    return reinterpret_cast<processorInformationQuery>(reinterpret_cast<void (*)()>(*entry));
}

Result<void> fillTopology(cpuInfo& info) {
    auto query = findTopologyQuery();
    if (!query) {
        return std::unexpected(std::move(query.error()));
    }
    return fillTopologyFrom(*query, info);
}

} // namespace chipsheet
