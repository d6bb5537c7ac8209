#pragma once

#include "common/error.h"

#include <windows.h>

#include <string>

namespace chipsheet {

// The named entry point of a library of the system directory, loaded now; the library stays
// loaded. Fails with "Failed to load <library>: ..." or "Failed to find <procedure> procedure
// in <library>: ..." and the system's text for the code it left.
Result<FARPROC> findSystemProcedure(const std::string& library, const std::string& procedure);

} // namespace chipsheet
