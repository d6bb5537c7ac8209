#pragma once

#include "common/error.h"
#include "description/topology_calls.h"

#include <windows.h>

namespace chipsheet {

// GetLogicalProcessorInformationEx, as reached at run time.
using ProcessorInformationQuery = BOOL(WINAPI*)(LOGICAL_PROCESSOR_RELATIONSHIP,
                                                PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, PDWORD);

// The query for all relationships as one call of the topology logic, with a last-error code
// that belongs to that call alone: cleared right before it and read right after it.
TopologyCall topologyCallOf(ProcessorInformationQuery query);

// The system's GetLogicalProcessorInformationEx, looked up now from the system directory, as
// one call of the topology logic; the lookup's failure is the text the report prints.
Result<TopologyCall> topologyQuery();

} // namespace chipsheet
