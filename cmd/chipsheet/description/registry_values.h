#pragma once

#include <string>

namespace chipsheet {

struct identifierParts {
    std::string family;
    std::string model;
    std::string stepping;
};

// Family, model and stepping digits, as written, from a processor identifier such as
// "Intel64 Family 6 Model 151 Stepping 2"; each is empty where its word is missing.
identifierParts parseIdentifier(const std::string& text);

// The first capture group of the leftmost match of the pattern, or empty text. The pattern is
// compiled at each call; see small_pattern.h for what it may use.
std::string extractRegex(const std::string& text, const std::string& pattern);

// A clock value as printed by the registry tool, in decimal where it reads as an integer,
// otherwise unchanged.
std::string normalizeMHz(const std::string& text);

} // namespace chipsheet
