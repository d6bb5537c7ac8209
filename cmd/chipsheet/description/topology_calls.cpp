/*
 * Asks the query twice: first with no buffer to learn the length, then into a buffer of that
 * length. It hands the filled bytes to walkTopology.
 */
#include "description/topology_calls.h"

#include "description/topology_walk.h"

#include <vector>

namespace chipsheet {

Result<void> fillTopologyFromCalls(const TopologyCall& call, const MessageLookup& message,
                                   cpuInfo& info) {
    std::uint32_t length = 0;
    const TopologyCallResult sizing = call(nullptr, length);
    if (sizing.succeeded) {
        return std::unexpected(Error("unexpected success with zero buffer"));
    }
    // A refusal that still reports no length names no buffer to make, so its code is the failure.
    if (length == 0) {
        return std::unexpected(Error(errorCodeText(sizing.lastError, message)));
    }
    std::vector<std::uint8_t> buffer(length);
    const TopologyCallResult filling = call(buffer.data(), length);
    if (!filling.succeeded) {
        return std::unexpected(Error(errorCodeText(filling.lastError, message)));
    }
    return walkTopology(buffer, length, info);
}

} // namespace chipsheet
