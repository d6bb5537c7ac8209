#pragma once

#include "description/cpu_info.h"
#include "probe/flag_detection.h"

// probe/ owns what the processor itself says through CPUID: the instruction and the text of
// its register words (cpuid_amd64.h), the feature bit tables, and the Flags, Virtualization
// and Hypervisor fields derived from them (here). The CPUID function is a parameter: the
// program passes the processor's, replay and tests answer it from recorded words.

namespace chipsheet {

// Fills Flags, Virtualization, HypervisorVendor and HypervisorDetected from what the given
// cpuid answers.
void fillInstructionInfoFrom(const CPUIDFunction& execute, cpuInfo& info);

} // namespace chipsheet
