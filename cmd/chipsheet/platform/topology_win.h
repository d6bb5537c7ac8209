#pragma once

#include "common/error.h"
#include "description/cpu_info.h"
#include "platform/topology_query_win.h"

namespace chipsheet {

// The system's GetLogicalProcessorInformationEx, looked up now from the system directory.
Result<processorInformationQuery> findTopologyQuery();

// Sockets, cores, NUMA nodes and cache totals from the system's processor topology.
Result<void> fillTopology(cpuInfo& info);

} // namespace chipsheet
