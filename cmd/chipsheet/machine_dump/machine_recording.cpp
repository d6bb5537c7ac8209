#include "machine_dump/machine_recording.h"

#include "description/processor_registry.h"
#include "machine_dump/replay.h"
#include "probe/cpuid_amd64.h"
#include "probe/feature_tables.h"

#include <array>

namespace chipsheet {

namespace {

// Runs the program's two topology calls through a recorder: each call's answer, the buffer
// the second one left, and the message of each code the report would show.
void recordTopology(const MachineAnswers& answers, MachineDump& dump) {
    auto query = answers.topologyQuery();
    if (!query) {
        dump.topologyUnavailable = query.error().message;
        return;
    }
    std::size_t made = 0;
    const TopologyCall recorder = [&](std::uint8_t* buffer, std::uint32_t& length) {
        const std::uint32_t size = length;
        const TopologyCallResult answer = (*query)(buffer, length);
        if (made < dump.topologyCalls.size()) {
            dump.topologyCalls[made] =
                RecordedTopologyCall{answer.succeeded, length, answer.lastError};
        }
        if (made == 1 && buffer != nullptr) {
            dump.topologyBytes = std::string(reinterpret_cast<const char*>(buffer), size);
        }
        ++made;
        return answer;
    };
    const MessageLookup messages = [&](std::uint32_t code) {
        auto text = answers.messageText(code);
        if (text) {
            dump.messages.insert_or_assign(code, *text);
        }
        return text;
    };
    cpuInfo scratch;
    static_cast<void>(fillTopologyFromCalls(recorder, messages, scratch));
}

// The first leaf of the processor's brand string, whose three leaves hold 48 characters.
constexpr std::uint32_t brandLeaf = 0x80000002;

// The processor's brand string from CPUID, without the spaces older processors put in front
// of it; empty when it has none. It only describes the machine: replay never reads it.
std::string processorBrand(const CPUIDFunction& cpuid) {
    if (cpuid(0x80000000, 0).EAX < brandLeaf + 2) {
        return {};
    }
    std::array<std::uint32_t, 12> words{};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const CPUIDWords leaf = cpuid(brandLeaf + i, 0);
        words[4 * i] = leaf.EAX;
        words[4 * i + 1] = leaf.EBX;
        words[4 * i + 2] = leaf.ECX;
        words[4 * i + 3] = leaf.EDX;
    }
    std::string brand = registersToString(words);
    brand.erase(0, brand.find_first_not_of(' '));
    return brand;
}

} // namespace

MachineDump recordMachine(const MachineSources& sources, std::string_view toolVersion) {
    const MachineAnswers& answers = sources.answers;
    MachineDump dump;
    const std::string brand = processorBrand(answers.cpuid);
    dump.machine =
        (brand.empty() ? std::string("unknown processor") : brand) + ", " + sources.systemVersion();
    dump.notes.push_back("recorded by chipsheet-dump " + std::string(toolVersion));
    dump.codePages = sources.codePages();

    dump.affinity = answers.processAffinity();
    dump.processors = answers.processorCount();
    recordTopology(answers, dump);
    for (const std::uint32_t leaf : probedLeaves) {
        dump.cpuid.insert_or_assign({leaf, 0}, answers.cpuid(leaf, 0));
    }
    // A run whose streams or status could not be read to the end has no exit status: it is
    // recorded as not run, with the runner's reason, and with the bytes read until then.
    for (const ProcessorValue& value : processorValues) {
        dump.reg[value.name] = answers.regRuns(value.name);
    }

    // What the program computes from exactly this record, so that the dump is a test case.
    if (auto result = replayDump(dump)) {
        dump.notes.push_back("the report and exit lines are what this version computes from "
                             "the lines above; check them before taking the file as a test");
        for (const std::string_view line : reportLines(result->output)) {
            dump.report.push_back(line);
        }
        dump.exitStatus = static_cast<std::uint32_t>(result->exitStatus);
    } else {
        dump.notes.push_back("no report: " + result.error().message);
    }
    return dump;
}

} // namespace chipsheet
