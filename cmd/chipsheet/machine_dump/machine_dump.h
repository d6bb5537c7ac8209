#pragma once

#include "common/error.h"
#include "common/tool_run.h"
#include "description/logical_cpu_count.h"
#include "machine_dump/byte_lines.h"
#include "machine_dump/message_texts.h"
#include "machine_dump/sorted_table.h"
#include "probe/cpuid_amd64.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// machine_dump/ owns the machine dump: the record of everything a report is computed from
// (here), its byte escaping, reader and writer, and the replay of a dump through the
// program's own collection and report.

namespace chipsheet {

// One call of the topology query: what it returned, its length variable after the call and
// the last-error code read right after it.
struct RecordedTopologyCall {
    bool succeeded = false;
    std::uint32_t length = 0;
    std::uint32_t lastError = 0;

    bool operator==(const RecordedTopologyCall&) const = default;
};

// The code pages that decide how reg writes a name beyond ASCII to its pipe: the console's
// output code page (0 without a console), the OEM and the ANSI code page.
struct CodePages {
    std::uint32_t console = 0;
    std::uint32_t oem = 0;
    std::uint32_t ansi = 0;

    bool operator==(const CodePages&) const = default;
};

// Everything one report is computed from, as one machine gave it, and for a test case the
// report expected from it.
struct MachineDump {
    std::optional<std::string> machine;
    ByteLines notes;
    // Describes the machine, as machine and note lines do; replay does not read it.
    std::optional<CodePages> codePages;
    std::optional<ProcessAffinity> affinity;
    std::optional<std::uint32_t> processors;
    // The failure text when the topology query could not be reached.
    std::optional<std::string> topologyUnavailable;
    std::array<std::optional<RecordedTopologyCall>, 2> topologyCalls;
    // The buffer the second call left; none when the dump holds no topology-bytes.
    std::optional<std::string> topologyBytes;
    MessageTexts messages;
    // By leaf and subleaf.
    SortedTable<std::pair<std::uint32_t, std::uint32_t>, CPUIDWords> cpuid;
    // By value name; a value without a run had none, which reads as a run that failed.
    std::map<std::string, ToolRun> reg;
    ByteLines report;
    std::optional<std::uint32_t> exitStatus;
};

// The dump in a file's bytes (dump_reader.cpp). Fails with "dump line N: ..." for the first
// malformed line, or "dump: ..." when the lines contradict each other, the dump has no 'end'
// line or there is not memory enough to hold it. What it holds takes no more memory than the
// text, apart from a few bytes for each message line.
Result<MachineDump> readDump(std::string_view text);

// The dump as the text of a file that readDump reads back to the same dump (dump_writer.cpp).
// Streams are split into one line per line of their own, the buffer into lines of 32 bytes.
std::string writeDump(const MachineDump& dump);

} // namespace chipsheet
