#pragma once

#include "common/error.h"
#include "description/cpu_info.h"
#include "text/error_code_text.h"

#include <cstdint>
#include <functional>

namespace chipsheet {

// What one call of the system's query for all processor relationships answered: whether it
// succeeded, and the thread's last-error code as read right after it.
struct TopologyCallResult {
    bool succeeded = false;
    std::uint32_t lastError = 0;
};

// One call of the query. `buffer` is null for the sizing call, else it holds `length` bytes;
// `length` is the call's length variable, passed in and changed by the call.
using TopologyCall = std::function<TopologyCallResult(std::uint8_t* buffer, std::uint32_t& length)>;

// Asks the query for all records, first for their length, then for the records, and walks
// them into the description. A failed call fails with the text of its code.
Result<void> fillTopologyFromCalls(const TopologyCall& call, const MessageLookup& message,
                                   cpuInfo& info);

} // namespace chipsheet
