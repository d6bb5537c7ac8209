#include "probe/instruction_info.h"

namespace chipsheet {

// Placeholder until the instruction-set probe lands.
void fillInstructionInfo(cpuInfo&) {}

} // namespace chipsheet
