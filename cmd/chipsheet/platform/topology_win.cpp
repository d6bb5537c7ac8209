/*
 * Adapts the system's GetLogicalProcessorInformationEx into a TopologyCall over a raw byte buffer
 * and an in-out length, looking the function up in kernel32.dll on each topologyQuery call.
 */
#include "platform/topology_win.h"

#include "windows/system_library_win.h"
#include "windows/system_message_win.h"

#include <cstdint>
#include <utility>

namespace chipsheet {

TopologyCall topologyCallOf(ProcessorInformationQuery query) {
    return [query](std::uint8_t* buffer, std::uint32_t& length) {
        auto* records = reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(buffer);
        DWORD inOut = length;
        // Cleared first so the code read afterwards belongs to this query alone, not to an earlier
        // call.
        SetLastError(0);
        const BOOL succeeded = query(RelationAll, records, &inOut);
        const DWORD lastError = GetLastError();
        // Written back even on failure, so a buffer that was too small reports the length the
        // query needs.
        length = inOut;
        return TopologyCallResult{succeeded != 0, lastError};
    };
}

Result<TopologyCall> topologyQuery() {
    // Looked up at every call, from the system directory only.
    auto query = findSystemFunction<ProcessorInformationQuery>("kernel32.dll",
                                                               "GetLogicalProcessorInformationEx");
    if (!query) {
        return std::unexpected(std::move(query.error()));
    }
    return topologyCallOf(*query);
}

} // namespace chipsheet
