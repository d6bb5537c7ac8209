#include "description/collect.h"

#include "description/registry_values.h"

namespace chipsheet {

namespace {

std::string valueOf(const registryValues& values, const std::string& name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

} // namespace

Result<std::unique_ptr<cpuInfo>> collectCPUInfo(const cpuSources& sources) {
    auto info = std::make_unique<cpuInfo>();
    info->Architecture = "amd64";
    info->LogicalCPUs = sources.logicalCPUCount();

    if (auto topology = sources.fillTopology(*info); !topology) {
        return std::unexpected(std::move(topology.error()));
    }

    const registryValues values = sources.queryCPURegistry();
    info->VendorID = valueOf(values, "VendorIdentifier");
    info->ModelName = valueOf(values, "ProcessorNameString");
    info->MaxMHz = normalizeMHz(valueOf(values, "~MHz"));
    auto identifier = parseIdentifier(valueOf(values, "Identifier"));
    info->Family = std::move(identifier.family);
    info->Model = std::move(identifier.model);
    info->Stepping = std::move(identifier.stepping);

    sources.fillInstructionInfo(*info);
    return info;
}

} // namespace chipsheet
