#include "machine_dump/machine_dump.h"

#include "description/processor_registry.h"
#include "machine_dump/dump_bytes.h"
#include "text/hex_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace chipsheet {

namespace {

constexpr std::string_view firstLine = "chipsheet-dump 1";
// The last line of every dump, so that one cut short is told from a whole one.
constexpr std::string_view endLine = "end";

Error fieldError(std::string_view what, std::string_view field) {
    return Error(std::string(what) + ": " + quoteDumpBytes(field));
}

// The digits of a field as a number of the given base, with no sign; errors show the field.
template <typename T>
Result<T> parseNumber(std::string_view field, std::string_view digits, int base,
                      std::string_view what) {
    T value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec == std::errc::result_out_of_range) {
        return std::unexpected(fieldError("number out of range", field));
    }
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::unexpected(fieldError(what, field));
    }
    return value;
}

template <typename T> Result<T> parseDecimal(std::string_view field) {
    return parseNumber<T>(field, field, 10, "not a decimal number");
}

template <typename T> Result<T> parseHex(std::string_view field) {
    const std::string_view digits = field.starts_with("0x") ? field.substr(2) : std::string_view();
    return parseNumber<T>(field, digits, 16, "not a 0x hexadecimal number");
}

Result<bool> parseResult(std::string_view field) {
    if (field == "1") {
        return true;
    }
    if (field == "0") {
        return false;
    }
    return std::unexpected(fieldError("result must be 1 or 0", field));
}

// The index of the value in processorValues.
Result<std::size_t> parseValueName(std::string_view field) {
    const auto found = std::ranges::find_if(
        processorValues, [field](const ProcessorValue& value) { return value.name == field; });
    if (found == processorValues.end()) {
        return std::unexpected(fieldError("unknown registry value name", field));
    }
    return static_cast<std::size_t>(found - processorValues.begin());
}

// The most fields a line has after its keyword: cpuid's six.
constexpr std::size_t mostFields = 6;

// Views of the fields of one line, held in place: a dump may have millions of lines.
class Fields {
  public:
    void push_back(std::string_view field) { fields_[count_++] = field; }
    std::size_t size() const { return count_; }
    std::span<const std::string_view> list() const { return {fields_.data(), count_}; }

  private:
    std::array<std::string_view, mostFields + 1> fields_{};
    std::size_t count_ = 0;
};

using FieldList = std::span<const std::string_view>;

// The fields of a line after its keyword: exactly `count` fields, or with `bytes` the first
// `count` fields and then the rest of the line as the last one.
Result<Fields> splitFields(std::string_view keyword, std::optional<std::string_view> rest,
                           std::size_t count, bool bytes) {
    Fields fields;
    std::string_view text = rest.value_or(std::string_view());
    bool more = rest.has_value();
    while (fields.size() < count && more) {
        const auto space = text.find(' ');
        if (space == 0 || text.empty()) {
            return std::unexpected(Error("empty field in '" + std::string(keyword) + "' line"));
        }
        fields.push_back(text.substr(0, space));
        if (space == std::string_view::npos) {
            more = false;
        } else {
            text.remove_prefix(space + 1);
        }
    }
    const auto needs = [&] {
        std::string message(1, '\'');
        message += keyword;
        message += "' takes " + std::to_string(count);
        message += bytes ? " field(s) and a byte text" : " field(s)";
        return Error(std::move(message));
    };
    if (fields.size() < count) {
        return std::unexpected(needs());
    }
    if (bytes) {
        fields.push_back(more ? text : std::string_view());
    } else if (more) {
        return std::unexpected(needs());
    }
    return fields;
}

template <typename T> Result<void> setOnce(std::optional<T>& slot, T value, std::string_view what) {
    if (slot) {
        return std::unexpected(Error("a second '" + std::string(what) + "' line"));
    }
    slot = std::move(value);
    return {};
}

// The first error among the results, if any.
template <typename... R> std::optional<Error> firstError(const R&... results) {
    std::optional<Error> error;
    ((error || results.has_value() ? void() : void(error = results.error())), ...);
    return error;
}

// The dump as far as it has been read, and what the reading knows beyond it.
struct Reading {
    MachineDump dump;
    // Which values a 'reg NAME' line has given the outcome of their run, by their index in
    // processorValues.
    std::array<bool, processorValues.size()> runRead{};
};

// What the text shows as a whole before a line of it is read: that it is a dump, where it
// ends, and how many bytes of lines each field that grows line by line collects, so that
// each such field is allocated once and never more than its lines' size.
struct Survey {
    std::size_t endNumber = 0; // the number of the 'end' line
    std::size_t noteBytes = 0;
    std::size_t reportBytes = 0;
    std::size_t topologyBytes = 0;
    std::array<std::size_t, processorValues.size()> outputBytes{};
    std::array<std::size_t, processorValues.size()> errorOutputBytes{};
    std::size_t messages = 0;
    std::size_t messageBytes = 0; // as MessageTexts holds their texts
    std::size_t cpuidLines = 0;
};

// Keys that lines gave more than once, in order, to find the line that gave one again first.
template <typename Key> class RepeatedKeys {
  public:
    explicit RepeatedKeys(std::vector<Key> keys) : keys_(std::move(keys)), met_(keys_.size()) {}

    bool empty() const { return keys_.empty(); }

    // Whether the key is one of them and was met before; from now on it was.
    bool metAgain(const Key& key) {
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (at == keys_.end() || *at != key) {
            return false;
        }
        const auto index = static_cast<std::size_t>(at - keys_.begin());
        const bool again = met_[index];
        met_[index] = true;
        return again;
    }

  private:
    std::vector<Key> keys_;
    std::vector<bool> met_;
};

// The keys of the kinds of line whose repeats are found once all lines are read: a message's
// code, and a cpuid line's leaf and subleaf, which are kept in tables sorted after reading.
struct RepeatedLines {
    RepeatedKeys<std::uint32_t> codes;
    RepeatedKeys<std::pair<std::uint32_t, std::uint32_t>> leaves;
};

// What reads one kind of line into the dump, what the survey counts of it, and, for a kind
// whose repeats are found after reading, what a repeat is.
struct LineKind {
    std::string_view keyword;
    // How many fields come before the byte field that ends the line, if it has one.
    std::size_t fields;
    bool bytes;
    Result<void> (*read)(std::string_view keyword, FieldList fields, Reading& reading);
    // Given the whole line and the text after its keyword.
    void (*survey)(std::string_view line, std::string_view rest, Survey& survey);
    // The error of a line that repeats the key of an earlier one, if it does.
    std::optional<Error> (*repeated)(FieldList fields, RepeatedLines& repeats);
};

template <std::optional<std::string> MachineDump::*text>
Result<void> readOnceText(std::string_view keyword, FieldList f, Reading& reading) {
    auto bytes = unescapeDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return setOnce(reading.dump.*text, std::move(*bytes), keyword);
}

template <ByteLines MachineDump::*lines>
Result<void> readLineText(std::string_view, FieldList f, Reading& reading) {
    auto bytes = unescapeDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    (reading.dump.*lines).push_back(std::move(*bytes));
    return {};
}

template <std::optional<std::uint32_t> MachineDump::*count>
Result<void> readOnceCount(std::string_view keyword, FieldList f, Reading& reading) {
    auto value = parseDecimal<std::uint32_t>(f[0]);
    if (!value) {
        return std::unexpected(value.error());
    }
    return setOnce(reading.dump.*count, *value, keyword);
}

Result<void> readAffinity(std::string_view keyword, FieldList f, Reading& reading) {
    auto result = parseResult(f[0]);
    auto process = parseHex<std::uint64_t>(f[1]);
    auto system = parseHex<std::uint64_t>(f[2]);
    if (auto error = firstError(result, process, system)) {
        return std::unexpected(*error);
    }
    return setOnce(reading.dump.affinity, ProcessAffinity{*result, *process, *system}, keyword);
}

Result<void> readCodePages(std::string_view keyword, FieldList f, Reading& reading) {
    auto console = parseDecimal<std::uint32_t>(f[0]);
    auto oem = parseDecimal<std::uint32_t>(f[1]);
    auto ansi = parseDecimal<std::uint32_t>(f[2]);
    if (auto error = firstError(console, oem, ansi)) {
        return std::unexpected(*error);
    }
    return setOnce(reading.dump.codePages, CodePages{*console, *oem, *ansi}, keyword);
}

Result<void> readTopologyCall(std::string_view, FieldList f, Reading& reading) {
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

Result<void> readTopologyBytes(std::string_view, FieldList f, Reading& reading) {
    auto bytes = unhexDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    auto& buffer = reading.dump.topologyBytes;
    if (!buffer) {
        buffer.emplace();
    }
    *buffer += *bytes;
    return {};
}

Result<void> readMessage(std::string_view, FieldList f, Reading& reading) {
    auto code = parseDecimal<std::uint32_t>(f[0]);
    auto text = unescapeDumpBytes(f[1]);
    if (auto error = firstError(code, text)) {
        return std::unexpected(*error);
    }
    // A second line for the code shows once all are read (repeatedMessage).
    reading.dump.messages.append(*code, *text);
    return {};
}

Result<void> readCPUID(std::string_view, FieldList f, Reading& reading) {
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

// "reg NAME exit N" or "reg NAME not-run BYTES": the last two read as one byte field.
Result<void> readRegRun(std::string_view, FieldList f, Reading& reading) {
    auto index = parseValueName(f[0]);
    if (!index) {
        return std::unexpected(index.error());
    }
    const std::string name = processorValues[*index].name;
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
    if (reading.runRead[*index]) {
        return std::unexpected(Error("a second 'reg " + name + "' line"));
    }
    reading.runRead[*index] = true;
    reading.dump.reg[name].exitStatus = std::move(outcome);
    return {};
}

template <std::string ToolRun::*stream>
Result<void> readRegStream(std::string_view, FieldList f, Reading& reading) {
    auto index = parseValueName(f[0]);
    auto bytes = unescapeDumpBytes(f[1]);
    if (auto error = firstError(index, bytes)) {
        return std::unexpected(*error);
    }
    reading.dump.reg[processorValues[*index].name].*stream += *bytes;
    return {};
}

template <std::size_t Survey::*bytes>
void surveyLine(std::string_view line, std::string_view, Survey& survey) {
    survey.*bytes += line.size();
}

void surveyTopologyBytes(std::string_view line, std::string_view, Survey& survey) {
    survey.topologyBytes += line.size() / 2;
}

void surveyMessage(std::string_view, std::string_view rest, Survey& survey) {
    const auto textStart = rest.find(' ');
    ++survey.messages;
    // An escaped text is never shorter than the bytes it stands for.
    survey.messageBytes +=
        ByteLines::bytesFor(textStart == std::string_view::npos ? 0 : rest.size() - textStart - 1);
}

void surveyCPUID(std::string_view, std::string_view, Survey& survey) {
    ++survey.cpuidLines;
}

template <std::array<std::size_t, processorValues.size()> Survey::*bytes>
void surveyRegStream(std::string_view line, std::string_view rest, Survey& survey) {
    if (auto index = parseValueName(rest.substr(0, rest.find(' ')))) {
        (survey.*bytes)[*index] += line.size();
    }
}

std::optional<Error> repeatedMessage(FieldList f, RepeatedLines& repeats) {
    const auto code = parseDecimal<std::uint32_t>(f[0]);
    if (code && repeats.codes.metAgain(*code)) {
        return Error("a second message for code " + std::to_string(*code));
    }
    return std::nullopt;
}

std::optional<Error> repeatedCPUID(FieldList f, RepeatedLines& repeats) {
    const auto leaf = parseHex<std::uint32_t>(f[0]);
    const auto subleaf = parseHex<std::uint32_t>(f[1]);
    if (leaf && subleaf && repeats.leaves.metAgain({*leaf, *subleaf})) {
        return Error("a second cpuid line for leaf " + prefixedHex(*leaf) + " subleaf " +
                     prefixedHex(*subleaf));
    }
    return std::nullopt;
}

// Every kind of line: adding one is adding its row.
constexpr std::array<LineKind, 15> lineKinds = {{
    {"machine", 0, true, readOnceText<&MachineDump::machine>, nullptr, nullptr},
    {"note", 0, true, readLineText<&MachineDump::notes>, surveyLine<&Survey::noteBytes>, nullptr},
    {"code-pages", 3, false, readCodePages, nullptr, nullptr},
    {"affinity", 3, false, readAffinity, nullptr, nullptr},
    {"processors", 1, false, readOnceCount<&MachineDump::processors>, nullptr, nullptr},
    {"topology-unavailable", 0, true, readOnceText<&MachineDump::topologyUnavailable>, nullptr,
     nullptr},
    {"topology-call", 4, false, readTopologyCall, nullptr, nullptr},
    {"topology-bytes", 1, false, readTopologyBytes, surveyTopologyBytes, nullptr},
    {"message", 1, true, readMessage, surveyMessage, repeatedMessage},
    {"cpuid", 6, false, readCPUID, surveyCPUID, repeatedCPUID},
    {"reg", 2, true, readRegRun, nullptr, nullptr},
    {"reg-stdout", 1, true, readRegStream<&ToolRun::output>, surveyRegStream<&Survey::outputBytes>,
     nullptr},
    {"reg-stderr", 1, true, readRegStream<&ToolRun::errorOutput>,
     surveyRegStream<&Survey::errorOutputBytes>, nullptr},
    {"report", 0, true, readLineText<&MachineDump::report>, surveyLine<&Survey::reportBytes>,
     nullptr},
    {"exit", 1, false, readOnceCount<&MachineDump::exitStatus>, nullptr, nullptr},
}};
static_assert(std::all_of(lineKinds.begin(), lineKinds.end(),
                          [](const LineKind& kind) { return kind.fields <= mostFields; }));

// A line's keyword, its kind (none for an unknown keyword) and the text after the keyword
// (none when there is no space after it).
struct KeywordLine {
    std::string_view keyword;
    const LineKind* kind;
    std::optional<std::string_view> rest;
};

KeywordLine keywordLine(std::string_view line) {
    const auto space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    const auto kind = std::ranges::find(lineKinds, keyword, &LineKind::keyword);
    return {keyword, kind == lineKinds.end() ? nullptr : &*kind,
            space == std::string_view::npos ? std::nullopt : std::optional(line.substr(space + 1))};
}

// A line that is neither empty nor a comment, as its kind and its fields.
struct SplitLine {
    const LineKind* kind;
    Fields fields;
};

Result<SplitLine> splitLine(std::string_view line) {
    const KeywordLine head = keywordLine(line);
    if (head.kind == nullptr) {
        return std::unexpected(fieldError("unknown keyword", head.keyword));
    }
    auto fields = splitFields(head.keyword, head.rest, head.kind->fields, head.kind->bytes);
    if (!fields) {
        return std::unexpected(fields.error());
    }
    return SplitLine{head.kind, *fields};
}

// Reads one line that is neither empty nor a comment into the dump.
Result<void> readLine(std::string_view line, Reading& reading) {
    auto split = splitLine(line);
    if (!split) {
        return std::unexpected(split.error());
    }
    return split->kind->read(split->kind->keyword, split->fields.list(), reading);
}

// What no single line shows.
Result<void> checkWhole(const MachineDump& dump) {
    if (dump.topologyUnavailable && (dump.topologyCalls[0] || dump.topologyCalls[1])) {
        return std::unexpected(
            Error("dump: topology-unavailable and topology-call lines together"));
    }
    if (dump.topologyBytes && dump.topologyCalls[0] &&
        dump.topologyBytes->size() != dump.topologyCalls[0]->length) {
        return std::unexpected(Error("dump: topology-bytes hold " +
                                     std::to_string(dump.topologyBytes->size()) +
                                     " bytes, topology-call 1 gave the length " +
                                     std::to_string(dump.topologyCalls[0]->length)));
    }
    return {};
}

// The lines of a text in turn, each without its line feed and a carriage return before it.
class LineCursor {
  public:
    explicit LineCursor(std::string_view text) : rest_(text) {}

    // The next line; none at the end of the text.
    std::optional<std::string_view> next() {
        if (rest_.empty()) {
            return std::nullopt;
        }
        ++number_;
        const auto end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return line;
    }

    // The number of the line that next() gave last, from 1.
    std::size_t number() const { return number_; }

  private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// Empty lines and comments, which a reader skips.
bool saysNothing(std::string_view line) {
    return line.empty() || line.starts_with('#');
}

Error lineError(std::size_t number, const Error& error) {
    return Error("dump line " + std::to_string(number) + ": " + error.message);
}

Result<Survey> surveyDump(std::string_view text) {
    LineCursor lines(text);
    const auto first = lines.next();
    const std::string firstLineRule = "the first line must be '" + std::string(firstLine) + "'";
    if (!first) {
        return std::unexpected(lineError(1, Error(firstLineRule + "; the file is empty")));
    }
    if (*first != firstLine) {
        // A byte order mark, UTF-16 or carriage returns alone show here.
        return std::unexpected(
            lineError(1, Error(firstLineRule + ", not " + quoteDumpBytes(*first))));
    }
    Survey survey;
    while (const auto line = lines.next()) {
        if (survey.endNumber != 0) {
            return std::unexpected(lineError(lines.number(), Error("a line after 'end'")));
        }
        if (*line == endLine) {
            survey.endNumber = lines.number();
        } else if (line->starts_with(std::string(endLine) + ' ')) {
            return std::unexpected(lineError(lines.number(), Error("'end' takes 0 field(s)")));
        } else if (const KeywordLine head = keywordLine(*line);
                   head.kind != nullptr && head.kind->survey != nullptr) {
            head.kind->survey(*line, head.rest.value_or(std::string_view()), survey);
        }
    }
    if (survey.endNumber == 0) {
        return std::unexpected(Error("dump: no 'end' line after line " +
                                     std::to_string(lines.number()) +
                                     ", so the dump was cut short"));
    }
    return survey;
}

void reserveGrowingFields(const Survey& survey, MachineDump& dump) {
    dump.notes.reserve(survey.noteBytes);
    dump.report.reserve(survey.reportBytes);
    dump.messages.reserve(survey.messages, survey.messageBytes);
    dump.cpuid.reserve(survey.cpuidLines);
    if (survey.topologyBytes != 0) {
        dump.topologyBytes.emplace().reserve(survey.topologyBytes);
    }
    for (std::size_t i = 0; i < processorValues.size(); ++i) {
        if (survey.outputBytes[i] != 0 || survey.errorOutputBytes[i] != 0) {
            ToolRun& run = dump.reg[processorValues[i].name];
            run.output.reserve(survey.outputBytes[i]);
            run.errorOutput.reserve(survey.errorOutputBytes[i]);
        }
    }
}

// Puts the message and cpuid lines read into key order, and gives the error of the first line
// before line `stop` that repeats the key of an earlier one. Sorting tells which keys repeat
// but not where, so only a dump that repeats one has its lines read again.
std::optional<Error> findRepeatedLine(std::string_view text, std::size_t stop, MachineDump& dump) {
    RepeatedLines repeats{RepeatedKeys(dump.messages.sortAppended()),
                          RepeatedKeys(dump.cpuid.sortAppended())};
    if (repeats.codes.empty() && repeats.leaves.empty()) {
        return std::nullopt;
    }
    LineCursor lines(text);
    lines.next();
    for (auto line = lines.next(); line && lines.number() < stop; line = lines.next()) {
        if (saysNothing(*line)) {
            continue;
        }
        const auto split = splitLine(*line); // read once already, so it splits
        if (!split || split->kind->repeated == nullptr) {
            continue;
        }
        if (auto error = split->kind->repeated(split->fields.list(), repeats)) {
            return lineError(lines.number(), *error);
        }
    }
    return std::nullopt;
}

// A run whose streams were recorded without a 'reg NAME' line: a run that failed.
void failRunsWithoutOutcome(Reading& reading) {
    for (std::size_t i = 0; i < processorValues.size(); ++i) {
        const auto run = reading.dump.reg.find(processorValues[i].name);
        if (!reading.runRead[i] && run != reading.dump.reg.end()) {
            run->second.exitStatus = std::unexpected(Error("no run recorded"));
        }
    }
}

Result<MachineDump> readSurveyedDump(std::string_view text, const Survey& survey) {
    Reading reading;
    reserveGrowingFields(survey, reading.dump);
    LineCursor lines(text);
    lines.next(); // the first line, which the survey has checked
    std::optional<Error> fault;
    while (const auto line = lines.next()) {
        if (lines.number() == survey.endNumber) {
            break;
        }
        if (saysNothing(*line)) {
            continue;
        }
        if (auto read = readLine(*line, reading); !read) {
            fault = lineError(lines.number(), read.error());
            break;
        }
    }
    // A repeated line before the one that failed is the first fault.
    if (auto repeated = findRepeatedLine(text, lines.number(), reading.dump)) {
        return std::unexpected(std::move(*repeated));
    }
    if (fault) {
        return std::unexpected(std::move(*fault));
    }
    if (auto whole = checkWhole(reading.dump); !whole) {
        return std::unexpected(whole.error());
    }
    failRunsWithoutOutcome(reading);
    return std::move(reading.dump);
}

} // namespace

Result<MachineDump> readDump(std::string_view text) {
    // A stranger's dump may ask for more memory than there is; that is its fault, not the
    // program's, and ends in a message like any other.
    try {
        auto survey = surveyDump(text);
        if (!survey) {
            return std::unexpected(survey.error());
        }
        return readSurveyedDump(text, *survey);
    } catch (const std::bad_alloc&) {
        return std::unexpected(Error("dump: there is not memory enough to hold it (" +
                                     std::to_string(text.size()) + " bytes)"));
    }
}

} // namespace chipsheet
