#pragma once

#include "description/logical_cpu_count.h"

#include <cstdint>

namespace chipsheet {

// GetProcessAffinityMask of this process.
ProcessAffinity readProcessAffinity();

// dwNumberOfProcessors of GetSystemInfo.
std::uint32_t numberOfProcessors();

} // namespace chipsheet
