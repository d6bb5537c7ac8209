#pragma once

#include "machine_dump/machine_dump.h"
#include "sources/machine_answers.h"

#include <functional>
#include <string>
#include <string_view>

namespace chipsheet {

// What recording a machine asks of it: the answers a report is computed from, and what the
// dump's free description of the machine is made of, which no report asks for. chipsheet-dump
// wires the system's; tests wire their own.
struct MachineSources {
    MachineAnswers answers;
    // The operating system's name and version, and its code pages, for the description.
    std::function<std::string()> systemVersion;
    std::function<CodePages()> codePages;
};

// Records everything one report is computed from through the sources: the answers of the
// calls the program makes, with the processor count and every leaf the probe may execute
// (probedLeaves) whether a report here asks for them or not, the runs of reg, and the report
// and exit status that this version computes from exactly that record, so that the dump is a
// test case.
MachineDump recordMachine(const MachineSources& sources, std::string_view toolVersion);

} // namespace chipsheet
