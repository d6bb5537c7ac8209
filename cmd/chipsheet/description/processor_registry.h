#pragma once

#include "common/error.h"
#include "description/cpu_info.h"
#include "description/reg_output.h"

#include <array>
#include <functional>
#include <map>
#include <string>

namespace chipsheet {

// Registry values that were read, by value name; a missing value has no entry.
using RegistryValues = std::map<std::string, std::string>;

struct IdentifierParts {
    std::string family;
    std::string model;
    std::string stepping;
};

// Family, model and stepping digits, as written, from a processor identifier such as
// "Intel64 Family 6 Model 151 Stepping 2"; each is empty where its word is missing.
IdentifierParts parseIdentifier(const std::string& text);

// The first capture group of the leftmost match of the pattern, or empty text. The pattern is
// compiled at each call; see findGroup for what it may use.
std::string extractRegex(const std::string& text, const std::string& pattern);

// A clock value as printed by the registry tool, in decimal where it reads as an integer,
// otherwise unchanged.
std::string normalizeMHz(const std::string& text);

// One value of processor 0's description that the report reads: its name, and how its text
// (empty when it could not be read) reaches the record.
struct ProcessorValue {
    const char* name;
    void (*store)(const std::string& text, cpuInfo& info);
};

// The values, in the order they are read. Every name of the product, the dump's included,
// comes from here.
inline constexpr std::array<ProcessorValue, 4> processorValues{{
    {"VendorIdentifier", [](const std::string& text, cpuInfo& info) { info.VendorID = text; }},
    {"ProcessorNameString", [](const std::string& text, cpuInfo& info) { info.ModelName = text; }},
    {"Identifier",
     [](const std::string& text, cpuInfo& info) {
         auto parts = parseIdentifier(text);
         info.Family = std::move(parts.family);
         info.Model = std::move(parts.model);
         info.Stepping = std::move(parts.stepping);
     }},
    {"~MHz", [](const std::string& text, cpuInfo& info) { info.MaxMHz = normalizeMHz(text); }},
}};

// Runs the query for each value in turn and keeps the values that could be read.
RegistryValues readProcessorValues(const std::function<ToolRun(const std::string& name)>& run);

// Stores every value of the table into the record; a missing value stores as empty text.
void storeProcessorValues(const RegistryValues& values, cpuInfo& info);

} // namespace chipsheet
