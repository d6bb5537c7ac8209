#include "machine_dump/replay.h"

#include "machine_dump/dump_bytes.h"
#include "report/report.h"
#include "sources/machine_answers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace chipsheet {

namespace {

// Answers the topology logic's calls in turn from the recorded ones; a call the dump does not
// hold is kept as the dump's fault.
TopologyCall recordedTopologyCalls(const MachineDump& dump, std::optional<Error>& fault) {
    return [&dump, &fault, made = std::size_t{0}](std::uint8_t* buffer,
                                                  std::uint32_t& length) mutable {
        const std::size_t index = made++;
        if (index >= dump.topologyCalls.size() || !dump.topologyCalls[index]) {
            if (!fault) {
                fault = Error("dump: the program makes topology call " + std::to_string(index + 1) +
                              ", which the dump does not hold");
            }
            return TopologyCallResult{false, 0};
        }
        const RecordedTopologyCall& call = *dump.topologyCalls[index];
        // The program sizes its buffer by this length before it makes the second call, so
        // the length must be backed by recorded bytes rather than taken on trust.
        if (index == 0 && !call.succeeded && call.length != 0 && !dump.topologyBytes) {
            if (!fault) {
                fault = Error("dump: topology-call 1 gives the length " +
                              std::to_string(call.length) + ", and there are no topology-bytes");
            }
            length = 0;
            return TopologyCallResult{false, call.lastError};
        }
        if (buffer != nullptr && dump.topologyBytes) {
            std::memcpy(buffer, dump.topologyBytes->data(),
                        std::min<std::size_t>(length, dump.topologyBytes->size()));
        }
        length = call.length;
        return TopologyCallResult{call.succeeded, call.lastError};
    };
}

// The runs of reg that a replay hands to the program's reading of their output, by value name.
using RecordedRuns = std::map<std::string, ToolRun>;

// The recorded run of the value, moved out: the program asks for each value once, and a
// stranger's dump may hold a value of a gigabyte. A value without a run had a run that failed.
ToolRun takeRun(RecordedRuns& runs, const std::string& name) {
    const auto it = runs.find(name);
    if (it == runs.end()) {
        return ToolRun{.exitStatus = std::unexpected(Error("no run recorded")),
                       .output = {},
                       .errorOutput = {}};
    }
    return std::move(it->second);
}

// Capacity for the whole report at once, so that it is not copied as it grows: any long row
// holds a value from a tool's output or the failure text, the other rows are short.
std::size_t reportCapacity(const MachineDump& dump, const RecordedRuns& runs) {
    std::size_t capacity = std::size_t{64} << 10;
    for (const auto& [name, run] : runs) {
        capacity += run.output.size();
    }
    for (const auto& [code, text] : dump.messages) {
        capacity += text.size();
    }
    return capacity + dump.topologyUnavailable.value_or(std::string()).size();
}

// A report line as a difference shows it: escaped, and cut where it is longer than any row
// of a real machine, so that a line of a stranger's dump never fills the screen.
std::string quoted(std::string_view line) {
    return quoteDumpBytes(line, 200, '"');
}

} // namespace

namespace {

// The dump's answers to the calls a report makes; the runs of reg are taken out of `runs`.
MachineAnswers recordedAnswers(const MachineDump& dump, RecordedRuns& runs,
                               std::optional<Error>& fault) {
    return {
        .processAffinity = [&dump] { return dump.affinity.value_or(ProcessAffinity{}); },
        .processorCount = [&dump] { return dump.processors.value_or(0); },
        .topologyQuery = [&dump, &fault]() -> Result<TopologyCall> {
            if (dump.topologyUnavailable) {
                return std::unexpected(Error(*dump.topologyUnavailable));
            }
            return recordedTopologyCalls(dump, fault);
        },
        .messageText =
            [&dump](std::uint32_t code) {
                const auto text = dump.messages.find(code);
                return text ? std::optional<std::string>(*text) : std::nullopt;
            },
        .cpuid =
            [&dump](std::uint32_t leaf, std::uint32_t subleaf) {
                const auto it = dump.cpuid.find({leaf, subleaf});
                return it == dump.cpuid.end() ? CPUIDWords{} : it->second;
            },
        .regRuns = [&runs](const std::string& name) { return takeRun(runs, name); },
    };
}

Result<ReplayResult> replayWith(const MachineDump& dump, RecordedRuns runs) {
    std::optional<Error> fault;
    ReplayResult result;
    try {
        const CPUSources sources = cpuSourcesFrom(recordedAnswers(dump, runs, fault));
        result.output.reserve(reportCapacity(dump, runs));
        result.exitStatus = runReport(sources, [&result](std::string_view piece) {
            result.output.append(piece);
            result.pieceEnds.push_back(result.output.size());
        });
    } catch (const std::bad_alloc&) {
        return std::unexpected(Error("dump: there is not memory enough to replay it"));
    }
    if (fault) {
        return std::unexpected(std::move(*fault));
    }
    return result;
}

} // namespace

Result<ReplayResult> replayDump(const MachineDump& dump) {
    try {
        RecordedRuns runs = dump.reg;
        return replayWith(dump, std::move(runs));
    } catch (const std::bad_alloc&) {
        return std::unexpected(Error("dump: there is not memory enough to replay it"));
    }
}

Result<ReplayResult> replayDump(MachineDump&& dump) {
    RecordedRuns runs = std::move(dump.reg);
    return replayWith(dump, std::move(runs));
}

std::optional<std::string> firstDifference(const MachineDump& dump, const ReplayResult& got) {
    auto lines = reportLines(got.output); // split caches its first piece, so not const
    auto line = lines.begin();
    auto expectedLine = dump.report.begin();
    std::size_t number = 1;
    for (; line != lines.end() || expectedLine != dump.report.end(); ++number) {
        const bool expectedEnds = expectedLine == dump.report.end();
        const bool outputEnds = line == lines.end();
        if (!expectedEnds && !outputEnds && *expectedLine == *line) {
            ++expectedLine;
            ++line;
            continue;
        }
        const std::string expected = expectedEnds ? "end of report" : quoted(*expectedLine);
        const std::string actual = outputEnds ? "end of output" : quoted(*line);
        return "report line " + std::to_string(number) + ": expected " + expected + ", got " +
               actual;
    }
    if (!got.output.empty() && !got.output.ends_with('\n')) {
        return "report line " + std::to_string(number - 1) + ": got no line feed after it";
    }
    const std::uint32_t expectedStatus = dump.exitStatus.value_or(0);
    if (static_cast<std::int64_t>(expectedStatus) != got.exitStatus) {
        return "exit status: expected " + std::to_string(expectedStatus) + ", got " +
               std::to_string(got.exitStatus);
    }
    return std::nullopt;
}

} // namespace chipsheet
