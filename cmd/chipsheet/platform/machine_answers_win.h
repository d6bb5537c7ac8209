#pragma once

#include "sources/machine_answers.h"

// platform/ is the thin Windows layer that answers a report's calls on this machine: the
// answers as one set (here), of which main makes the report's sources and which chipsheet-dump
// records; the runs of the system's reg tool (registry_win.h), the topology query
// (topology_win.h), the affinity and processor count (logical_cpus_win.h); and the console
// (console_output_win.h). Each unit only calls Windows; everything that reads the answers lies
// below it.

namespace chipsheet {

// This machine's answers, reached through the same lookups, calls, search and runner for every
// program: nothing is asked before its first use, and the search for reg is made at the first
// run of reg, once for all of them.
MachineAnswers liveMachineAnswers();

} // namespace chipsheet
