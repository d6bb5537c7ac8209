#pragma once

#include "common/error.h"
#include "description/collect.h"
#include "description/cpu_info.h"
#include "report/row_format.h"

// report/ owns the printed table: which rows, in which order (here), the row format
// (row_format.h), the cache rows with their labels and sizes (cache_rows.h), and what a failure
// to write the output means for the run (checked_output.h). It reads a finished cpuInfo and
// writes through an OutputSink; it never collects anything.

namespace chipsheet {

// Writes the rows of the record in their fixed order, each as soon as it is formatted.
void writeReport(const cpuInfo& info, const OutputSink& out);

// The single line written instead of the report when collection fails.
void writeFailure(const Error& error, const OutputSink& out);

// One whole run: collect, then report. Returns the process exit status: 0 when the report
// was written, 1 when collection failed, so that scripts can tell the two apart.
int runReport(const CPUSources& sources, const OutputSink& out);

} // namespace chipsheet
