#pragma once

#include "common/error.h"
#include "description/cpu_info.h"

namespace chipsheet {

// Sockets, cores, NUMA nodes and cache totals from the system's processor topology.
Result<void> fillTopology(cpuInfo& info);

} // namespace chipsheet
