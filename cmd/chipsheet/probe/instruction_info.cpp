/*
 * Runs flag detection with the given cpuid and moves its results into the matching fields of the
 * description, leaving every other field untouched.
 */
#include "probe/instruction_info.h"

#include "probe/flag_detection.h"

namespace chipsheet {

void fillInstructionInfoFrom(const CPUIDFunction& execute, cpuInfo& info) {
    DetectedFeatures found = detectFlags(execute);
    info.Flags = std::move(found.flags);
    info.Virtualization = std::move(found.virtualization);
    info.HypervisorVendor = std::move(found.hypervisorVendor);
    info.HypervisorDetected = found.hypervisorDetected;
}

} // namespace chipsheet
