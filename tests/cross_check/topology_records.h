#pragma once
// The check's own reading of GetLogicalProcessorInformationEx's records, which cover every
// processor group where the older call sees only the caller's. Portable, so that records of
// machines no test host is (two groups, several packages) are read in native tests.

#include "observations.h"

#include <cstdint>
#include <span>

namespace crosscheck {

struct DecodedTopology {
    TopologyCounts counts;
    std::uint64_t logicalProcessors = 0; // the set bits of the core records' group masks
    std::uint64_t activeGroups = 0;      // of the group record
};

// Every record of the buffer, as the platform lays it out on x86-64. A record that is cut short,
// too short for its relationship, or reaches past the buffer makes the whole answer a failure:
// counts of half a machine must not pass for the machine's.
Answer<DecodedTopology> decodeTopologyRecords(std::span<const std::uint8_t> records);

// The counts, when the records agree with the system's own count of logical processors and
// processor groups (GetActiveProcessorCount and GetActiveProcessorGroupCount, every group).
Answer<TopologyCounts> agreeingRecords(const DecodedTopology& decoded,
                                       std::uint64_t activeProcessors, std::uint64_t activeGroups);

} // namespace crosscheck
