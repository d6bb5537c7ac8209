#pragma once

#include "common/error.h"
#include "description/cpu_info.h"
#include "description/topology_calls.h"

#include <windows.h>

namespace chipsheet {

// GetLogicalProcessorInformationEx, as reached at run time.
using ProcessorInformationQuery = BOOL(WINAPI*)(LOGICAL_PROCESSOR_RELATIONSHIP,
                                                PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, PDWORD);

// The query for all relationships as one call of the topology logic, with a last-error code
// that belongs to that call alone: cleared right before it and read right after it.
TopologyCall topologyCallOf(ProcessorInformationQuery query);

// Asks the query for all records, first for their length, then for the records, and walks
// them into the description; failed calls show the system's text for their code.
Result<void> fillTopologyFrom(ProcessorInformationQuery query, cpuInfo& info);

// The system's GetLogicalProcessorInformationEx, looked up now from the system directory.
Result<ProcessorInformationQuery> findTopologyQuery();

// Sockets, cores, NUMA nodes and cache totals from the system's processor topology.
Result<void> fillTopology(cpuInfo& info);

} // namespace chipsheet
