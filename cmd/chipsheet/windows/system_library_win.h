#pragma once

#include "common/error.h"

#include <windows.h>

#include <string>
#include <utility>

namespace chipsheet {

// The named entry point of a library of the system directory, loaded now; the library stays
// loaded. Fails with "Failed to load <library>: ..." or "Failed to find <procedure> procedure
// in <library>: ..." and the system's text for the code it left.
Result<FARPROC> findSystemProcedure(const std::string& library, const std::string& procedure);

// The same entry point as the function type it has. The cast goes through a function pointer
// without parameters, so that it is not reported as a mismatch of function types.
template <typename Function>
Result<Function> findSystemFunction(const std::string& library, const std::string& procedure) {
    auto entry = findSystemProcedure(library, procedure);
    if (!entry) {
        return std::unexpected(std::move(entry.error()));
    }
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(*entry));
}

} // namespace chipsheet
