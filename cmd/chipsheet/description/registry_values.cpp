/*
 * Derives record fields from registry texts: family, model and stepping digits from an identifier,
 * and a clock value in decimal.
 */
#include "description/registry_values.h"

#include "description/integer_text.h"
#include "description/small_pattern.h"

namespace chipsheet {

identifierParts parseIdentifier(const std::string& text) {
    // Empty text skips compiling the three patterns and leaves each part empty.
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
    // Text that does not parse as an integer is kept as printed, not dropped.
    return value ? std::to_string(*value) : text;
}

} // namespace chipsheet
