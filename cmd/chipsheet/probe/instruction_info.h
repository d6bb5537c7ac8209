#pragma once

#include "description/cpu_info.h"
#include "probe/flag_detection.h"

namespace chipsheet {

// Fills Flags, Virtualization, HypervisorVendor and HypervisorDetected from what the given
// cpuid answers.
void fillInstructionInfoFrom(const CPUIDFunction& execute, cpuInfo& info);

// The same from this processor.
void fillInstructionInfo(cpuInfo& info);

} // namespace chipsheet
