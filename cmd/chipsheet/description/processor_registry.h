#pragma once

#include "description/collect.h"
#include "description/reg_run.h"

#include <array>
#include <functional>
#include <string>

namespace chipsheet {

// The values of the processor description that the report reads, in the order they are read.
inline constexpr std::array<const char*, 4> processorValueNames = {
    "VendorIdentifier",
    "ProcessorNameString",
    "Identifier",
    "~MHz",
};

// Runs the query for each value in turn and keeps the values that could be read.
registryValues readProcessorValues(const std::function<regRun(const std::string& name)>& run);

} // namespace chipsheet
