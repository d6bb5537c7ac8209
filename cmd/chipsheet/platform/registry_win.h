#pragma once

#include "description/collect.h"

namespace chipsheet {

// The processor description of processor 0, as far as it could be read; never fails.
registryValues queryCPURegistry();

} // namespace chipsheet
