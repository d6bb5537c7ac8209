#pragma once
// The check's sources on Windows, each asked directly, none through the program's code: the
// registry API, GetLogicalProcessorInformation, WMI through COM, the CPUID instruction, the
// process's affinity, IsProcessorFeaturePresent and IsWow64Process2.

#include "observations.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace crosscheck {

RegistryValues readRegistry();
// The older call's records on a machine of one processor group, every group's where there
// are more.
Answer<TopologyCounts> readTopology();
// Every group's records, as readTopology reads them on a machine of more than one.
Answer<TopologyCounts> readEveryGroupsTopology();
WMIAnswers askWMI();
CPUIDLeaves executeCPUID();
Affinity readAffinity();
std::vector<std::uint32_t> presentFeatures();
// The machine under x64 emulation, or empty on an x86-64 machine.
Answer<std::string> emulationHost();

// The system's text for an error code, with the code: "Access is denied. (error 5)".
std::string systemText(DWORD code);
std::string hresultText(HRESULT result);

} // namespace crosscheck
