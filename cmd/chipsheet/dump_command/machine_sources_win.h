#pragma once

#include "machine_dump/machine_recording.h"

namespace chipsheet {

// This machine's sources, reached through the same lookups, calls, search and runner as the
// program's own: a dump records exactly what a report here is computed from. The search for
// reg is made at the first run, once for all of them.
MachineSources liveMachineSources();

} // namespace chipsheet
