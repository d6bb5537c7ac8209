#include "platform/topology_win.h"

namespace chipsheet {

// Placeholder until the topology source lands.
Result<void> fillTopology(cpuInfo&) { return {}; }

} // namespace chipsheet
