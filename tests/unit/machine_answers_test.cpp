/*
 * Checks that cpuSourcesFrom only wraps a set of machine answers and calls none of them, and that
 * collectCPUInfo then asks them in the program's order. Each answer appends a label to one shared
 * calls vector, so the order is compared as a list of strings. The topology call answers a null
 * buffer with the case's sizing length and an error code, and answers a real buffer with two
 * records. A failure in the query or in the call must end collection with its error text.
 */
#include "sources/machine_answers.h"

#include "text/hex_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// These are the codes the sizing call returns: insufficientBuffer when it gives a length, and
// invalidParameter when the length is 0. For invalidParameter the program then asks for the code's
// text, which appears in the log as message 87.
constexpr std::uint32_t insufficientBuffer = 122;
constexpr std::uint32_t invalidParameter = 87;

// How a stand-in machine answers, and the calls it is expected to see.
struct AnswersCase {
    const char* what;
    ProcessAffinity affinity;
    bool topologyReachable = true;
    // The length the sizing call gives; 0 fails it with invalidParameter.
    std::uint32_t sizingLength = 0;
    std::vector<std::string> calls;
    const char* error = ""; // empty: collection succeeds
};

// A machine that answers from the case and logs every call it is asked, in order.
MachineAnswers standInAnswers(const AnswersCase& c, std::vector<std::string>& calls) {
    // The lambdas keep references to c and calls, so both must outlive every use of the returned
    // answers.
    return {
        .processAffinity =
            [&c, &calls] {
                calls.emplace_back("affinity");
                return c.affinity;
            },
        .processorCount =
            [&calls] {
                calls.emplace_back("processor count");
                return std::uint32_t{8};
            },
        .topologyQuery = [&c, &calls]() -> Result<TopologyCall> {
            calls.emplace_back("topology query");
            if (!c.topologyReachable) {
                return std::unexpected(Error("not here"));
            }
            return [&c, &calls](std::uint8_t* buffer, std::uint32_t& length) {
                calls.emplace_back("topology call");
                // A null buffer marks the sizing call; a length of 96 leads to the second topology
                // call seen in the first case.
                if (buffer == nullptr) {
                    length = c.sizingLength;
                    return TopologyCallResult{false,
                                              length == 0 ? invalidParameter : insufficientBuffer};
                }
                // One processor-package record and one core record.
                std::memset(buffer, 0, length);
                // Each record's size of 48 sits four bytes after its start, at bytes 4 and 52; the
                // first record's byte 0 is 3, and every other byte stays zero from the memset.
                buffer[0] = 3;
                buffer[4] = 48;
                buffer[52] = 48;
                return TopologyCallResult{true, 0};
            };
        },
        .messageText =
            [&calls](std::uint32_t code) {
                calls.push_back("message " + std::to_string(code));
                return std::optional<std::string>("The parameter is incorrect.");
            },
        .cpuid =
            [&calls](std::uint32_t leaf, std::uint32_t) {
                calls.push_back("cpuid " + prefixedHex(leaf));
                return CPUIDWords{};
            },
        .regRuns =
            [&calls](const std::string& name) {
                calls.push_back("reg " + name);
                return ToolRun{.exitStatus = 0U,
                               .output = "\r\n    " + name + "    REG_SZ    made-up\r\n",
                               .errorOutput = {}};
            },
    };
}

TEST(CPUSourcesFrom, AskTheAnswersInTheProgramsOrderAndNothingAfterATopologyFailure) {
    const AnswersCase cases[] = {
        {"everything answers",
         {true, 0x3, 0xF},
         true,
         96,
         {"affinity", "topology query", "topology call", "topology call", "reg VendorIdentifier",
          "reg ProcessorNameString", "reg Identifier", "reg ~MHz", "cpuid 0x0", "cpuid 0x1",
          "cpuid 0x80000000"}},
        {"an empty mask asks for the count; the query out of reach ends it",
         {true, 0, 0xF},
         false,
         0,
         {"affinity", "processor count", "topology query"},
         "not here"},
        {"an unread mask asks for the count; a failed call ends it with the code's text",
         {false, 0x3, 0xF},
         true,
         0,
         {"affinity", "processor count", "topology query", "topology call", "message 87"},
         "The parameter is incorrect."},
    };
    for (const AnswersCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> calls;
        const CPUSources sources = cpuSourcesFrom(standInAnswers(c, calls));
        EXPECT_TRUE(calls.empty());
        const auto info = collectCPUInfo(sources);
        EXPECT_EQ(calls, c.calls);
        if (*c.error != '\0') {
            ASSERT_FALSE(info.has_value());
            EXPECT_EQ(info.error().message, c.error);
            continue;
        }
        ASSERT_TRUE(info.has_value()) << info.error().message;
        // The mask 0x3 has two set bits, so LogicalCPUs is 2 and the processor count of 8 is never
        // used.
        EXPECT_EQ((*info)->LogicalCPUs, 2);
        EXPECT_EQ((*info)->CoreCount, 1);
        EXPECT_EQ((*info)->ModelName, "made-up");
    }
}

} // namespace
} // namespace chipsheet
