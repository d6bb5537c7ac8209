#include "platform/topology_win.h"
#include "windows/system_message_win.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace chipsheet {
namespace {

// Stand-ins for the system's query, one per way it can answer. The first call of a fill
// passes no buffer, the second the buffer sized by the first.

BOOL WINAPI succeedsWithoutBuffer(LOGICAL_PROCESSOR_RELATIONSHIP,
                                  PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, PDWORD) {
    return TRUE;
}

// Fails without a length and without setting a code of its own.
BOOL WINAPI failsSilently(LOGICAL_PROCESSOR_RELATIONSHIP, PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX,
                          PDWORD) {
    return FALSE;
}

BOOL WINAPI notSupported(LOGICAL_PROCESSOR_RELATIONSHIP, PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX,
                         PDWORD) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL WINAPI sizesThenRejectsTheBuffer(LOGICAL_PROCESSOR_RELATIONSHIP,
                                      PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX buffer,
                                      PDWORD length) {
    if (buffer == nullptr) {
        *length = 96;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// One package, one core and a level-1 data cache of 48 KiB, then a core record that the
// query leaves out of the length it returns.
constexpr std::array<std::uint8_t, 152> records = [] {
    std::array<std::uint8_t, 152> bytes{};
    bytes[0] = 3;      // package
    bytes[4] = 48;     //   size
    bytes[48] = 0;     // core
    bytes[52] = 48;    //   size
    bytes[96] = 2;     // cache
    bytes[100] = 56;   //   size
    bytes[104] = 1;    //   level
    bytes[109] = 0xC0; //   cache size 0xC000
    bytes[112] = 2;    //   data
    return bytes;
}();

BOOL WINAPI answersWithRecords(LOGICAL_PROCESSOR_RELATIONSHIP relationship,
                               PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX buffer, PDWORD length) {
    if (relationship != RelationAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (buffer == nullptr || *length < records.size()) {
        *length = records.size() + 48;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, records.data(), records.size());
    *length = records.size();
    return TRUE;
}

// The query's calls through the topology logic, with the system's texts, as a report makes them.
Result<void> fillTopologyFrom(ProcessorInformationQuery query, cpuInfo& info) {
    return fillTopologyFromCalls(topologyCallOf(query), systemMessageText, info);
}

Result<void> fillWithStaleLastError(ProcessorInformationQuery query, cpuInfo& info) {
    // A code left over from before must not be taken for the query's own.
    SetLastError(ERROR_ACCESS_DENIED);
    return fillTopologyFrom(query, info);
}

TEST(TopologyQuery, FailureTexts) {
    struct Case {
        const char* name;
        ProcessorInformationQuery query;
        std::string message;
    };
    const Case cases[] = {
        {"first call succeeds", succeedsWithoutBuffer, "unexpected success with zero buffer"},
        {"no length and code 0", failsSilently, systemMessage(ERROR_SUCCESS)},
        {"no length", notSupported, systemMessage(ERROR_NOT_SUPPORTED)},
        {"second call fails", sizesThenRejectsTheBuffer, systemMessage(ERROR_INVALID_PARAMETER)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cpuInfo info;
        auto result = fillWithStaleLastError(c.query, info);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.message);
        EXPECT_EQ(info.CoreCount, 0);
    }
}

TEST(TopologyQuery, WalksTheRecordsUpToTheLengthOfTheSecondCall) {
    cpuInfo info;
    auto result = fillTopologyFrom(answersWithRecords, info);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(info.SocketCount, 1);
    EXPECT_EQ(info.CoreCount, 1);
    const CacheMap expected{{{1, "d"}, 48 * 1024}};
    EXPECT_EQ(info.Caches, expected);
}

} // namespace
} // namespace chipsheet
