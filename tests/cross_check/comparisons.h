#pragma once
// Every row of a report against the check's own sources: the rows they call for, the rows they
// rule out, and the order the rows stand in.

#include "check_lines.h"
#include "observations.h"
#include "report_text.h"

#include <vector>

namespace crosscheck {

std::vector<CheckLine> compareReport(const Report& report, const Observations& seen);

// The rows of the report, and those the sources called for, that the lines leave unchecked.
std::vector<UncheckedRow> uncheckedRows(const Report& report, const std::vector<CheckLine>& lines);

} // namespace crosscheck
