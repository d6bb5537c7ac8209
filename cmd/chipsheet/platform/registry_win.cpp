#include "platform/registry_win.h"

namespace chipsheet {

// Placeholder until the registry reader lands.
registryValues queryCPURegistry() {
    return {};
}

} // namespace chipsheet
