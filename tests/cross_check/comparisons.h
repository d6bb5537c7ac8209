#pragma once
// Every row of a report against the check's own sources: the rows they call for, the rows they
// rule out, and the order the rows stand in.

#include "check_lines.h"
#include "observations.h"
#include "report_text.h"

#include <vector>

namespace crosscheck {

std::vector<CheckLine> compareReport(const Report& report, const Observations& seen);

// What the lines leave of the rows of the report and of those the sources called for: the rows
// unchecked, and the one row that may be partly checked, Flags under x64 emulation, when
// IsProcessorFeaturePresent confirms some of its names while CPUID describes another processor.
// On an x86-64 machine, and for every other row, a row is checked or not.
struct RowStanding {
    std::vector<UncheckedRow> unchecked;
    std::vector<PartlyCheckedRow> partlyChecked;
};

RowStanding rowStanding(const Report& report, const Observations& seen,
                        const std::vector<CheckLine>& lines);

} // namespace crosscheck
