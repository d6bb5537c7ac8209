#pragma once

#include "common/error.h"
#include "description/cpu_info.h"

#include <windows.h>

namespace chipsheet {

// GetLogicalProcessorInformationEx, as reached at run time.
using processorInformationQuery = BOOL(WINAPI*)(LOGICAL_PROCESSOR_RELATIONSHIP,
                                                PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, PDWORD);

// Asks the query for all records, first for their length, then for the records, and walks
// them into the description.
Result<void> fillTopologyFrom(processorInformationQuery query, cpuInfo& info);

} // namespace chipsheet
