#include "description/topology_calls.h"

#include "description/topology_walk.h"

#include <vector>

namespace chipsheet {

Result<void> fillTopologyFromCalls(const topologyCall& call, const messageLookup& message,
                                   cpuInfo& info) {
    std::uint32_t length = 0;
    const topologyCallResult sizing = call(nullptr, length);
    if (sizing.succeeded) {
        return std::unexpected(Error("unexpected success with zero buffer"));
    }
    if (length == 0) {
        return std::unexpected(Error(errorCodeText(sizing.lastError, message)));
    }
    std::vector<std::uint8_t> buffer(length);
    const topologyCallResult filling = call(buffer.data(), length);
    if (!filling.succeeded) {
        return std::unexpected(Error(errorCodeText(filling.lastError, message)));
    }
    return walkTopology(buffer, length, info);
}

} // namespace chipsheet
