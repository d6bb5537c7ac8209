#include "description/processor_registry.h"

namespace chipsheet {

registryValues readProcessorValues(const std::function<regRun(const std::string& name)>& run) {
    registryValues values;
    for (const char* name : processorValueNames) {
        if (auto value = interpretRegRun(run(name), name)) {
            values.emplace(name, std::move(*value));
        }
    }
    return values;
}

} // namespace chipsheet
