/*
 * Turns a MachineDump into the text that readDump reads. It writes the first line, then each
 * present field in a fixed order, and always ends with an 'end' line. Every line goes through
 * writeLine. writeLine checks at compile time that the line's shape is one the reader's table
 * knows, that it has the right number of fields, and that a byte field comes only last.
 * appendField puts each field after a space and escapes byte fields. Streams and the topology
 * buffer are split over several lines of the same keyword.
 */
#include "machine_dump/machine_dump.h"

#include "description/processor_registry.h"
#include "machine_dump/dump_bytes.h"
#include "machine_dump/dump_format.h"

#include "text/hex_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace chipsheet {

namespace {

// The topology buffer goes out as hex in pieces of this size; 70 bytes give lines of 32, 32 and 6
// bytes.
constexpr std::size_t bufferBytesPerLine = 32;

// The bytes that end a line whose shape has a byte field; written escaped.
struct ByteField {
    std::string_view bytes;
};

void appendField(std::string& out, std::string_view field) {
    out += ' ';
    out += field;
}

void appendField(std::string& out, ByteField field) {
    out += ' ';
    out += escapeDumpBytes(field.bytes);
}

// Writes one line of the shape: its keyword, then the fields, each already in its text, and a
// ByteField last exactly when the shape ends in one. A line of the wrong shape does not
// compile.
template <const LineShape& shape, typename... Fields>
void writeLine(std::string& out, const Fields&... fields) {
    // Shapes are compared by value. 'end' is accepted apart from the table because the reader's
    // first pass handles it on its own.
    static_assert(shape == dumpLine::end ||
                      std::ranges::any_of(dumpLineShapes,
                                          [](const LineShape* listed) { return *listed == shape; }),
                  "a shape that the reader's table reads");
    static_assert(sizeof...(Fields) == shape.fields + (shape.bytes ? 1 : 0),
                  "the shape's count of fields");
    static_assert(
        [] {
            // The trailing false keeps the array from being empty when the line has no fields, as
            // for 'end'.
            const bool isByteField[] = {std::is_same_v<Fields, ByteField>..., false};
            for (std::size_t i = 0; i != sizeof...(Fields); ++i) {
                if (isByteField[i] != (shape.bytes && i + 1 == sizeof...(Fields))) {
                    return false;
                }
            }
            return true;
        }(),
        "a byte field ends the line exactly when the shape has one");
    out += shape.keyword;
    (appendField(out, fields), ...);
    out += '\n';
}

// One line for each line of the stream, so that a recorded tool output reads as it printed.
template <const LineShape& shape>
void streamLines(std::string& out, std::string_view name, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        // The piece keeps its line feed, so a stream's line breaks are written escaped in the byte
        // field. A last piece without a line feed is written as it stands: "a\nb" gives "a\n" and
        // then "b".
        const std::size_t take = end == std::string_view::npos ? bytes.size() : end + 1;
        writeLine<shape>(out, name, ByteField{bytes.substr(0, take)});
        bytes.remove_prefix(take);
    }
}

std::string_view resultField(bool result) {
    return result ? "1" : "0";
}

} // namespace

std::string writeDump(const MachineDump& dump) {
    std::string out(dumpFirstLine);
    out += '\n';
    if (dump.machine) {
        writeLine<dumpLine::machine>(out, ByteField{*dump.machine});
    }
    for (const auto& note : dump.notes) {
        writeLine<dumpLine::note>(out, ByteField{note});
    }
    // Fields are written in the order console, OEM, ANSI.
    if (const auto& pages = dump.codePages) {
        writeLine<dumpLine::codePages>(out, std::to_string(pages->console),
                                       std::to_string(pages->oem), std::to_string(pages->ansi));
    }
    if (const auto& affinity = dump.affinity) {
        writeLine<dumpLine::affinity>(out, resultField(affinity->read),
                                      prefixedHex(affinity->processMask),
                                      prefixedHex(affinity->systemMask));
    }
    if (dump.processors) {
        writeLine<dumpLine::processors>(out, std::to_string(*dump.processors));
    }
    if (dump.topologyUnavailable) {
        writeLine<dumpLine::topologyUnavailable>(out, ByteField{*dump.topologyUnavailable});
    }
    // Calls are numbered from 1 in the text. checkWhole compares topology-call 1's length with the
    // size of topology-bytes.
    for (std::size_t k = 0; k < dump.topologyCalls.size(); ++k) {
        if (const auto& call = dump.topologyCalls[k]) {
            writeLine<dumpLine::topologyCall>(
                out, std::to_string(k + 1), resultField(call->succeeded),
                std::to_string(call->length), std::to_string(call->lastError));
        }
    }
    if (dump.topologyBytes) {
        const std::string_view bytes = *dump.topologyBytes;
        for (std::size_t at = 0; at < bytes.size(); at += bufferBytesPerLine) {
            writeLine<dumpLine::topologyBytes>(out,
                                               hexDumpBytes(bytes.substr(at, bufferBytesPerLine)));
        }
    }
    for (const auto& [code, text] : dump.messages) {
        writeLine<dumpLine::message>(out, std::to_string(code), ByteField{text});
    }
    for (const auto& [key, words] : dump.cpuid) {
        writeLine<dumpLine::cpuid>(out, prefixedHex(key.first), prefixedHex(key.second),
                                   prefixedHex(words.EAX), prefixedHex(words.EBX),
                                   prefixedHex(words.ECX), prefixedHex(words.EDX));
    }
    // The order of processorValues, not the map's order, decides the order of the lines. A reg
    // entry whose name is not in processorValues is not written.
    for (const ProcessorValue& value : processorValues) {
        const std::string name = value.name;
        const auto it = dump.reg.find(name);
        if (it == dump.reg.end()) {
            continue;
        }
        const ToolRun& run = it->second;
        // An exit status is written with 'exit' and its digits. A recorded error is written with
        // 'not-run' and its message.
        if (run.exitStatus) {
            // The status's digits are their own escaped text.
            writeLine<dumpLine::reg>(out, name, "exit", ByteField{std::to_string(*run.exitStatus)});
        } else {
            writeLine<dumpLine::reg>(out, name, "not-run",
                                     ByteField{run.exitStatus.error().message});
        }
        streamLines<dumpLine::regStdout>(out, name, run.output);
        streamLines<dumpLine::regStderr>(out, name, run.errorOutput);
    }
    for (const auto& line : dump.report) {
        writeLine<dumpLine::report>(out, ByteField{line});
    }
    if (dump.exitStatus) {
        writeLine<dumpLine::exit>(out, std::to_string(*dump.exitStatus));
    }
    // This must be the last line, because the reader's first pass rejects any line after 'end'.
    writeLine<dumpLine::end>(out);
    return out;
}

} // namespace chipsheet
