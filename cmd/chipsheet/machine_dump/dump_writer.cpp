#include "machine_dump/machine_dump.h"

#include "description/processor_registry.h"
#include "machine_dump/dump_bytes.h"

#include "text/hex_text.h"

namespace chipsheet {

namespace {

constexpr std::size_t bufferBytesPerLine = 32;

void bytesLine(std::string& out, const std::string& head, std::string_view bytes) {
    out += head;
    out += ' ';
    out += escapeDumpBytes(bytes);
    out += '\n';
}

// One line for each line of the stream, so that a recorded tool output reads as it printed.
void streamLines(std::string& out, const std::string& head, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::size_t take = end == std::string_view::npos ? bytes.size() : end + 1;
        bytesLine(out, head, bytes.substr(0, take));
        bytes.remove_prefix(take);
    }
}

} // namespace

std::string writeDump(const MachineDump& dump) {
    std::string out = "chipsheet-dump 1\n";
    if (dump.machine) {
        bytesLine(out, "machine", *dump.machine);
    }
    for (const auto& note : dump.notes) {
        bytesLine(out, "note", note);
    }
    if (dump.codePages) {
        out += "code-pages " + std::to_string(dump.codePages->console) + " " +
               std::to_string(dump.codePages->oem) + " " + std::to_string(dump.codePages->ansi) +
               "\n";
    }
    if (dump.affinity) {
        out += "affinity " + std::string(dump.affinity->read ? "1" : "0") + " " +
               prefixedHex(dump.affinity->processMask) + " " +
               prefixedHex(dump.affinity->systemMask) + "\n";
    }
    if (dump.processors) {
        out += "processors " + std::to_string(*dump.processors) + "\n";
    }
    if (dump.topologyUnavailable) {
        bytesLine(out, "topology-unavailable", *dump.topologyUnavailable);
    }
    for (std::size_t k = 0; k < dump.topologyCalls.size(); ++k) {
        if (const auto& call = dump.topologyCalls[k]) {
            out += "topology-call " + std::to_string(k + 1) + " " + (call->succeeded ? "1" : "0") +
                   " " + std::to_string(call->length) + " " + std::to_string(call->lastError) +
                   "\n";
        }
    }
    if (dump.topologyBytes) {
        const std::string_view bytes = *dump.topologyBytes;
        for (std::size_t at = 0; at < bytes.size(); at += bufferBytesPerLine) {
            out += "topology-bytes " + hexDumpBytes(bytes.substr(at, bufferBytesPerLine)) + "\n";
        }
    }
    for (const auto& [code, text] : dump.messages) {
        bytesLine(out, "message " + std::to_string(code), text);
    }
    for (const auto& [key, words] : dump.cpuid) {
        out += "cpuid " + prefixedHex(key.first) + " " + prefixedHex(key.second) + " " +
               prefixedHex(words.EAX) + " " + prefixedHex(words.EBX) + " " +
               prefixedHex(words.ECX) + " " + prefixedHex(words.EDX) + "\n";
    }
    for (const ProcessorValue& value : processorValues) {
        const std::string name = value.name;
        const auto it = dump.reg.find(name);
        if (it == dump.reg.end()) {
            continue;
        }
        const ToolRun& run = it->second;
        if (run.exitStatus) {
            out += "reg " + name + " exit " + std::to_string(*run.exitStatus) + "\n";
        } else {
            bytesLine(out, "reg " + name + " not-run", run.exitStatus.error().message);
        }
        streamLines(out, "reg-stdout " + name, run.output);
        streamLines(out, "reg-stderr " + name, run.errorOutput);
    }
    for (const auto& line : dump.report) {
        bytesLine(out, "report", line);
    }
    if (dump.exitStatus) {
        out += "exit " + std::to_string(*dump.exitStatus) + "\n";
    }
    out += "end\n";
    return out;
}

} // namespace chipsheet
