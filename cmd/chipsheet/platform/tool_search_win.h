#pragma once

#include "description/tool_search.h"

namespace chipsheet {

// The search's view of this process's environment and of the file system.
toolSearchSystem windowsToolSearchSystem();

} // namespace chipsheet
