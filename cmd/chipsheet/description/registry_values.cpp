#include "description/registry_values.h"

namespace chipsheet {

// Placeholder until the registry reader lands: nothing is parsed yet.
identifierParts parseIdentifier(const std::string&) {
    return {};
}

std::string normalizeMHz(const std::string& text) {
    return text;
}

} // namespace chipsheet
