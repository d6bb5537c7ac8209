#include "description/processor_registry.h"

#include "text/pattern_match.h"
#include "text/prefixed_integer.h"

#include <algorithm>

namespace chipsheet {

IdentifierParts parseIdentifier(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    return {
        .family = extractRegex(text, R"(Family\s+(\d+))"),
        .model = extractRegex(text, R"(Model\s+(\d+))"),
        .stepping = extractRegex(text, R"(Stepping\s+(\d+))"),
    };
}

std::string extractRegex(const std::string& text, const std::string& pattern) {
    return std::string(findGroup(text, pattern));
}

std::string normalizeMHz(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const auto value = parsePrefixedInteger(text);
    return value ? std::to_string(*value) : text;
}

RegistryValues readProcessorValues(const std::function<ToolRun(const std::string& name)>& run) {
    RegistryValues values;
    for (const ProcessorValue& value : processorValues) {
        if (auto text = interpretRegRun(run(value.name), value.name)) {
            values.emplace(value.name, std::move(*text));
        }
    }
    return values;
}

void storeProcessorValues(const RegistryValues& values, cpuInfo& info) {
    // Both branches name an existing string: with a temporary in one of them, the other would
    // be copied into a temporary too, and a value of many megabytes held once more.
    const std::string missing;
    for (const ProcessorValue& value : processorValues) {
        const auto it = values.find(value.name);
        value.store(it == values.end() ? missing : it->second, info);
    }
}

} // namespace chipsheet
