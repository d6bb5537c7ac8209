#pragma once

#include "common/error.h"
#include "description/cpu_info.h"
#include "description/processor_registry.h"

#include <functional>
#include <memory>
#include <string>

namespace chipsheet {

// The sources that collection draws on, in the order it calls them. The program, replay and
// recording make them of a machine's answers (sources/machine_answers.h); tests of collection
// wire stand-ins.
struct CPUSources {
    std::function<std::int64_t()> logicalCPUCount;
    std::function<Result<void>(cpuInfo&)> fillTopology;
    std::function<RegistryValues()> queryCPURegistry;
    std::function<void(cpuInfo&)> fillInstructionInfo;
};

// Fills a new record from the sources. Only a topology failure is returned; every other
// source that fails leaves its fields empty.
Result<std::unique_ptr<cpuInfo>> collectCPUInfo(const CPUSources& sources);

} // namespace chipsheet
