/*
 * Fills a new record from the sources in a fixed order: the architecture is set here, then the
 * logical count, then the topology, then the registry values through the table, and instruction
 * facts last.
 */
#include "description/collect.h"

#include "description/processor_registry.h"

namespace chipsheet {

Result<std::unique_ptr<cpuInfo>> collectCPUInfo(const CPUSources& sources) {
    auto info = std::make_unique<cpuInfo>();
    info->Architecture = "amd64";
    info->LogicalCPUs = sources.logicalCPUCount();

    // On a topology failure, the partly filled record is dropped with it.
    if (auto topology = sources.fillTopology(*info); !topology) {
        return std::unexpected(std::move(topology.error()));
    }

    storeProcessorValues(sources.queryCPURegistry(), *info);

    sources.fillInstructionInfo(*info);
    return info;
}

} // namespace chipsheet
