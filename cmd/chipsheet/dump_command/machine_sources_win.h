#pragma once

#include "machine_dump/machine_recording.h"

namespace chipsheet {

// This machine's sources: the answers the program itself gets (liveMachineAnswers), so that a
// dump records exactly what a report here is computed from, and the system's version and code
// pages for the dump's description of the machine.
MachineSources liveMachineSources();

} // namespace chipsheet
