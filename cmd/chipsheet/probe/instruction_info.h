#pragma once

#include "description/cpu_info.h"

namespace chipsheet {

// Fills Flags, Virtualization, HypervisorVendor and HypervisorDetected from this processor.
void fillInstructionInfo(cpuInfo& info);

} // namespace chipsheet
