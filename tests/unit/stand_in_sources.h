#pragma once

// Sources for collection that record the order they are called in, shared by the tests of
// collection and of the report that runs it.

#include "description/collect.h"

#include <string>
#include <vector>

namespace chipsheet::test {

inline CPUSources standInSources(std::vector<std::string>& calls, bool topologyFails) {
    return CPUSources{
        .logicalCPUCount =
            [&calls] {
                calls.push_back("count");
                return std::int64_t{2};
            },
        .fillTopology = [&calls, topologyFails](cpuInfo& info) -> Result<void> {
            calls.push_back("topology");
            if (topologyFails) {
                return std::unexpected(Error("The parameter is incorrect."));
            }
            info.SocketCount = 1;
            info.CoreCount = 2;
            return {};
        },
        .queryCPURegistry =
            [&calls] {
                calls.push_back("registry");
                return RegistryValues{{"VendorIdentifier", "AuthenticAMD"},
                                      {"ProcessorNameString", "AMD Ryzen 9 7950X"}};
            },
        .fillInstructionInfo =
            [&calls](cpuInfo& info) {
                calls.push_back("instructions");
                info.Flags = {"sse"};
            },
    };
}

} // namespace chipsheet::test
