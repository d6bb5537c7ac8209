#pragma once

#include "tools/tool_search.h"

namespace chipsheet {

// The search's view of this process's environment and of the file system.
ToolSearchSystem windowsToolSearchSystem();

} // namespace chipsheet
