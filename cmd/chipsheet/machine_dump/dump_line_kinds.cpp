/*
 * Reads each line of a dump through lineKinds, a table with one row per shape of dumpLineShapes
 * that names the kind's reader, an optional measurer and an optional repeat check. readLine finds
 * the row by keyword, splits the fields to that shape and lets the reader parse them into
 * DumpBeingRead; measureLine skips the splitting and only adds the line's size to DumpSizes;
 * repeatedKey splits again and asks the row whether the line repeats an earlier key. Kinds read
 * once fail on a second line at once, while the other kinds add to what earlier lines left.
 */
#include "machine_dump/dump_line_kinds.h"

#include "machine_dump/dump_bytes.h"
#include "machine_dump/dump_fields.h"
#include "machine_dump/dump_format.h"
#include "text/hex_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace chipsheet {

namespace {

// The value goes only into an empty slot; a second line fails naming what, and the first value
// stays as read.
template <typename T> Result<void> setOnce(std::optional<T>& slot, T value, std::string_view what) {
    if (slot) {
        return std::unexpected(Error("a second '" + std::string(what) + "' line"));
    }
    slot = std::move(value);
    return {};
}

// What reads one kind of line into the dump, what it adds to the measured sizes, and, for a
// kind whose repeats are found after reading, what a repeat is.
struct LineKind {
    // Points into dumpLine, so findKind matches the shape's keyword and splitFields cuts the line
    // to its field count.
    const LineShape* shape;
    // Gets fields already split to the shape: exactly shape.fields of them, plus one when the
    // shape ends in bytes, so readers index below that count without a check.
    Result<void> (*read)(std::string_view keyword, FieldList fields, DumpBeingRead& reading);
    // Given the whole line and the text after its keyword.
    void (*measure)(std::string_view line, std::string_view rest, DumpSizes& sizes);
    // The error of a line that repeats the key of an earlier one, if it does.
    std::optional<Error> (*repeat)(FieldList fields, RepeatedLines& repeats);
};

// The byte field is unescaped before setOnce, so a line whose text fails to unescape leaves the
// slot empty.
template <std::optional<std::string> MachineDump::*text>
Result<void> readOnceText(std::string_view keyword, FieldList f, DumpBeingRead& reading) {
    auto bytes = unescapeDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return setOnce(reading.dump.*text, std::move(*bytes), keyword);
}

// Every line is appended in the order read; no line of these kinds is a repeat.
template <ByteLines MachineDump::*lines>
Result<void> readLineText(std::string_view, FieldList f, DumpBeingRead& reading) {
    auto bytes = unescapeDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    (reading.dump.*lines).push_back(std::move(*bytes));
    return {};
}

template <std::optional<std::uint32_t> MachineDump::*count>
Result<void> readOnceCount(std::string_view keyword, FieldList f, DumpBeingRead& reading) {
    // No sign is accepted, so -1 fails as not a decimal number, and 4294967296 fails as out of
    // range.
    auto value = parseDecimal<std::uint32_t>(f[0]);
    if (!value) {
        return std::unexpected(value.error());
    }
    return setOnce(reading.dump.*count, *value, keyword);
}

Result<void> readAffinity(std::string_view keyword, FieldList f, DumpBeingRead& reading) {
    auto result = parseResult(f[0]);
    auto process = parseHex<std::uint64_t>(f[1]);
    auto system = parseHex<std::uint64_t>(f[2]);
    // All three fields are parsed first and firstError reports the earliest bad one in field
    // order, so "affinity 2 0x1 zz" reports the result field.
    if (auto error = firstError(result, process, system)) {
        return std::unexpected(*error);
    }
    return setOnce(reading.dump.affinity, ProcessAffinity{*result, *process, *system}, keyword);
}

Result<void> readCodePages(std::string_view keyword, FieldList f, DumpBeingRead& reading) {
    auto console = parseDecimal<std::uint32_t>(f[0]);
    auto oem = parseDecimal<std::uint32_t>(f[1]);
    auto ansi = parseDecimal<std::uint32_t>(f[2]);
    if (auto error = firstError(console, oem, ansi)) {
        return std::unexpected(*error);
    }
    return setOnce(reading.dump.codePages, CodePages{*console, *oem, *ansi}, keyword);
}

Result<void> readTopologyCall(std::string_view, FieldList f, DumpBeingRead& reading) {
    // The call number is compared as text, so "01" fails; "1" fills slot 0 and "2" slot 1, and a
    // repeat names the call, as in "topology-call 1".
    if (f[0] != "1" && f[0] != "2") {
        return std::unexpected(fieldError("call number must be 1 or 2", f[0]));
    }
    auto result = parseResult(f[1]);
    auto length = parseDecimal<std::uint32_t>(f[2]);
    auto lastError = parseDecimal<std::uint32_t>(f[3]);
    if (auto error = firstError(result, length, lastError)) {
        return std::unexpected(*error);
    }
    return setOnce(reading.dump.topologyCalls[f[0] == "1" ? 0 : 1],
                   RecordedTopologyCall{*result, *length, *lastError},
                   "topology-call " + std::string(f[0]));
}

Result<void> readTopologyBytes(std::string_view, FieldList f, DumpBeingRead& reading) {
    auto bytes = unhexDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    // Each line's pairs are appended, so the buffer is every topology-bytes line joined in the
    // order read; the first line creates it.
    auto& buffer = reading.dump.topologyBytes;
    if (!buffer) {
        buffer.emplace();
    }
    *buffer += *bytes;
    return {};
}

Result<void> readMessage(std::string_view, FieldList f, DumpBeingRead& reading) {
    auto code = parseDecimal<std::uint32_t>(f[0]);
    auto text = unescapeDumpBytes(f[1]);
    if (auto error = firstError(code, text)) {
        return std::unexpected(*error);
    }
    // A second line for the code shows once all are read (repeatedMessage).
    reading.dump.messages.append(*code, *text);
    return {};
}

Result<void> readCPUID(std::string_view, FieldList f, DumpBeingRead& reading) {
    // The fields are leaf, subleaf and then the four words; the loop stops at the first bad field.
    std::array<std::uint32_t, 6> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto word = parseHex<std::uint32_t>(f[i]);
        if (!word) {
            return std::unexpected(word.error());
        }
        words[i] = *word;
    }
    // As for messages, a second line for the leaf and subleaf shows once all are read.
    reading.dump.cpuid.append({words[0], words[1]},
                              CPUIDWords{words[2], words[3], words[4], words[5]});
    return {};
}

// "reg NAME exit N" or "reg NAME not-run BYTES": N or BYTES is the byte field.
Result<void> readRegRun(std::string_view, FieldList f, DumpBeingRead& reading) {
    auto index = parseValueName(f[0]);
    if (!index) {
        return std::unexpected(index.error());
    }
    const std::string name = processorValues[*index].name;
    // Holds either the exit number or, for not-run, the unescaped reason as an Error; the 0U start
    // is replaced in both accepted branches.
    Result<std::uint32_t> outcome = 0U;
    if (f[1] == "exit") {
        outcome = parseDecimal<std::uint32_t>(f[2]);
        if (!outcome) {
            return std::unexpected(outcome.error());
        }
    } else if (f[1] == "not-run") {
        auto why = unescapeDumpBytes(f[2]);
        if (!why) {
            return std::unexpected(why.error());
        }
        outcome = std::unexpected(Error(std::move(*why)));
    } else {
        return std::unexpected(fieldError("expected 'exit' or 'not-run'", f[1]));
    }
    // A flag per registry value marks a reg line as read; reg[name] cannot serve, since
    // readRegStream also writes it. The check follows parsing, so a second line that fails to
    // parse reports its parse error instead.
    if (reading.outcomeRead[*index]) {
        return std::unexpected(Error("a second 'reg " + name + "' line"));
    }
    reading.outcomeRead[*index] = true;
    reading.dump.reg[name].exitStatus = std::move(outcome);
    return {};
}

// The bytes are appended, so several reg-stdout or reg-stderr lines for one value join in the
// order read.
template <std::string ToolRun::*stream>
Result<void> readRegStream(std::string_view, FieldList f, DumpBeingRead& reading) {
    auto index = parseValueName(f[0]);
    auto bytes = unescapeDumpBytes(f[1]);
    if (auto error = firstError(index, bytes)) {
        return std::unexpected(*error);
    }
    reading.dump.reg[processorValues[*index].name].*stream += *bytes;
    return {};
}

// Adds the whole line, keyword and escapes included, so the count is at least the bytes of the
// unescaped text.
template <std::size_t DumpSizes::*bytes>
void measureLineBytes(std::string_view line, std::string_view, DumpSizes& sizes) {
    sizes.*bytes += line.size();
}

void measureTopologyBytes(std::string_view line, std::string_view, DumpSizes& sizes) {
    // Two hex digits make a byte, and the keyword is counted too: "topology-bytes 0a0b" is 19
    // characters, giving 9 for a line of 2 bytes.
    sizes.topologyBytes += line.size() / 2;
}

// The rest is a code, a space and the text: for "5 hi" the space is at 1, the text length is 4 - 1
// - 1 = 2 and bytesFor(2) adds 3; a rest with no space adds the 1 byte of an empty line.
void measureMessage(std::string_view, std::string_view rest, DumpSizes& sizes) {
    const auto textStart = rest.find(' ');
    ++sizes.messages;
    // An escaped text is never shorter than the bytes it stands for.
    sizes.messageBytes +=
        ByteLines::bytesFor(textStart == std::string_view::npos ? 0 : rest.size() - textStart - 1);
}

void measureCPUID(std::string_view, std::string_view, DumpSizes& sizes) {
    ++sizes.cpuidLines;
}

template <std::array<std::size_t, processorValues.size()> DumpSizes::*bytes>
void measureRegStream(std::string_view line, std::string_view rest, DumpSizes& sizes) {
    // The value name is the text up to the first space; an unknown name adds nothing, leaving the
    // error to readLine.
    if (auto index = parseValueName(rest.substr(0, rest.find(' ')))) {
        (sizes.*bytes)[*index] += line.size();
    }
}

std::optional<Error> repeatedMessage(FieldList f, RepeatedLines& repeats) {
    // A code that does not parse is no repeat here; readLine reports it.
    const auto code = parseDecimal<std::uint32_t>(f[0]);
    if (code && repeats.codes.repeatsEarlierLine(*code)) {
        return Error("a second message for code " + std::to_string(*code));
    }
    return std::nullopt;
}

std::optional<Error> repeatedCPUID(FieldList f, RepeatedLines& repeats) {
    // Keyed on leaf and subleaf together, so the same leaf with another subleaf is no repeat.
    const auto leaf = parseHex<std::uint32_t>(f[0]);
    const auto subleaf = parseHex<std::uint32_t>(f[1]);
    if (leaf && subleaf && repeats.leaves.repeatsEarlierLine({*leaf, *subleaf})) {
        return Error("a second cpuid line for leaf " + prefixedHex(*leaf) + " subleaf " +
                     prefixedHex(*subleaf));
    }
    return std::nullopt;
}

// Every kind of line, in the order of dumpLineShapes: adding one is adding its shape there and
// its row here.
constexpr std::array<LineKind, dumpLineShapes.size()> lineKinds = {{
    {&dumpLine::machine, readOnceText<&MachineDump::machine>, nullptr, nullptr},
    {&dumpLine::note, readLineText<&MachineDump::notes>, measureLineBytes<&DumpSizes::noteBytes>,
     nullptr},
    {&dumpLine::codePages, readCodePages, nullptr, nullptr},
    {&dumpLine::affinity, readAffinity, nullptr, nullptr},
    {&dumpLine::processors, readOnceCount<&MachineDump::processors>, nullptr, nullptr},
    {&dumpLine::topologyUnavailable, readOnceText<&MachineDump::topologyUnavailable>, nullptr,
     nullptr},
    {&dumpLine::topologyCall, readTopologyCall, nullptr, nullptr},
    {&dumpLine::topologyBytes, readTopologyBytes, measureTopologyBytes, nullptr},
    {&dumpLine::message, readMessage, measureMessage, repeatedMessage},
    {&dumpLine::cpuid, readCPUID, measureCPUID, repeatedCPUID},
    {&dumpLine::reg, readRegRun, nullptr, nullptr},
    {&dumpLine::regStdout, readRegStream<&ToolRun::output>,
     measureRegStream<&DumpSizes::outputBytes>, nullptr},
    {&dumpLine::regStderr, readRegStream<&ToolRun::errorOutput>,
     measureRegStream<&DumpSizes::errorOutputBytes>, nullptr},
    {&dumpLine::report, readLineText<&MachineDump::report>,
     measureLineBytes<&DumpSizes::reportBytes>, nullptr},
    {&dumpLine::exit, readOnceCount<&MachineDump::exitStatus>, nullptr, nullptr},
}};
// One row for each shape of dumpLineShapes, in its order; as the writer writes only those
// shapes, every line it writes is read here in the shape it was written in.
static_assert(std::ranges::equal(
    lineKinds, dumpLineShapes, {}, [](const LineKind& kind) { return *kind.shape; },
    [](const LineShape* shape) { return *shape; }));

// The line's kind, none for an unknown keyword.
const LineKind* findKind(std::string_view keyword) {
    // The first line and the end line have no row, so findKind gives none for them and readLine
    // calls them unknown keywords.
    const auto kind =
        std::ranges::find(lineKinds, keyword, [](const LineKind& k) { return k.shape->keyword; });
    return kind == lineKinds.end() ? nullptr : &*kind;
}

// A line as its kind and its fields.
struct SplitLine {
    const LineKind* kind;
    // Views into the line that was split, which must outlive them.
    LineFields fields;
};

Result<SplitLine> splitLine(std::string_view line) {
    const KeywordAndRest head = splitKeyword(line);
    const LineKind* kind = findKind(head.keyword);
    if (kind == nullptr) {
        return std::unexpected(fieldError("unknown keyword", head.keyword));
    }
    auto fields = splitFields(*kind->shape, head.rest);
    if (!fields) {
        return std::unexpected(fields.error());
    }
    return SplitLine{kind, *fields};
}

} // namespace

Result<void> readLine(std::string_view line, DumpBeingRead& reading) {
    auto split = splitLine(line);
    if (!split) {
        return std::unexpected(split.error());
    }
    // The keyword passed on is the shape's own, for setOnce and the messages to name.
    return split->kind->read(split->kind->shape->keyword, split->fields.list(), reading);
}

void measureLine(std::string_view line, DumpSizes& sizes) {
    const KeywordAndRest head = splitKeyword(line);
    // The fields are not split or checked here: a malformed line of a known kind is still
    // measured, and unknown keywords or kinds without a measurer add nothing.
    if (const LineKind* kind = findKind(head.keyword);
        kind != nullptr && kind->measure != nullptr) {
        kind->measure(line, head.rest.value_or(std::string_view()), sizes);
    }
}

std::optional<Error> repeatedKey(std::string_view line, RepeatedLines& repeats) {
    const auto split = splitLine(line);
    // A line that fails to split, or a kind with no repeat check, reports nothing here; the error
    // of a bad line is for readLine to give.
    if (!split || split->kind->repeat == nullptr) {
        return std::nullopt;
    }
    return split->kind->repeat(split->fields.list(), repeats);
}

} // namespace chipsheet
