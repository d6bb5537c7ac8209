#pragma once

#include "machine_dump/machine_dump.h"

#include <string>

namespace chipsheet {

// Records on this machine everything one report is computed from, through the same lookups,
// calls, search and runner as the program, and the report and exit status the program
// computes from that record.
MachineDump recordMachine(const std::string& toolVersion);

} // namespace chipsheet
