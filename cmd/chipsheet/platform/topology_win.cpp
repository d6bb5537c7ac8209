#include "platform/topology_win.h"

#include "description/topology_walk.h"
#include "platform/system_library_win.h"
#include "platform/system_message_win.h"
#include "platform/topology_query_win.h"

#include <cstdint>
#include <vector>

namespace chipsheet {

namespace {

struct queryOutcome {
    BOOL succeeded;
    DWORD lastError;
};

// Calls the query for all relationships, with a last-error code that belongs to this call
// alone: cleared right before it and read right after it.
queryOutcome ask(processorInformationQuery query, std::vector<std::uint8_t>* buffer,
                 DWORD& length) {
    auto* records =
        buffer == nullptr
            ? nullptr
            : reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(buffer->data());
    SetLastError(0);
    const BOOL succeeded = query(RelationAll, records, &length);
    const DWORD lastError = GetLastError();
    return {succeeded, lastError};
}

} // namespace

Result<void> fillTopologyFrom(processorInformationQuery query, cpuInfo& info) {
    DWORD length = 0;
    const queryOutcome sizing = ask(query, nullptr, length);
    if (sizing.succeeded) {
        return std::unexpected(Error("unexpected success with zero buffer"));
    }
    if (length == 0) {
        return std::unexpected(Error(systemMessage(sizing.lastError)));
    }
    std::vector<std::uint8_t> buffer(length);
    const queryOutcome filling = ask(query, &buffer, length);
    if (!filling.succeeded) {
        return std::unexpected(Error(systemMessage(filling.lastError)));
    }
    return walkTopology(buffer, length, info);
}

Result<void> fillTopology(cpuInfo& info) {
    // Looked up at every call, from the system directory only.
    auto entry = findSystemProcedure("kernel32.dll", "GetLogicalProcessorInformationEx");
    if (!entry) {
        return std::unexpected(std::move(entry.error()));
    }
    // Through a function pointer without parameters, the cast to the query's true type is not
    // reported as a mismatch of function types.
    auto query = reinterpret_cast<processorInformationQuery>(reinterpret_cast<void (*)()>(*entry));
    return fillTopologyFrom(query, info);
}

} // namespace chipsheet
