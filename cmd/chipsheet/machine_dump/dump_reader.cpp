#include "machine_dump/machine_dump.h"

#include "description/processor_registry.h"
#include "machine_dump/dump_bytes.h"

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

std::string hexText(std::uint32_t value) {
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    return "0x" + std::string(digits.data(), end);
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

Result<std::string> parseValueName(std::string_view field) {
    if (isProcessorValueName(field)) {
        return std::string(field);
    }
    return std::unexpected(fieldError("unknown registry value name", field));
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

using FieldList = std::span<const std::string_view>;

Result<void> readFreeText(std::string_view keyword, FieldList f, MachineDump& dump) {
    auto text = unescapeDumpBytes(f[0]);
    if (!text) {
        return std::unexpected(text.error());
    }
    if (keyword == "machine") {
        return setOnce(dump.machine, std::move(*text), keyword);
    }
    if (keyword == "topology-unavailable") {
        return setOnce(dump.topologyUnavailable, std::move(*text), keyword);
    }
    (keyword == "note" ? dump.notes : dump.report).push_back(std::move(*text));
    return {};
}

Result<void> readAffinity(std::string_view keyword, FieldList f, MachineDump& dump) {
    auto result = parseResult(f[0]);
    auto process = parseHex<std::uint64_t>(f[1]);
    auto system = parseHex<std::uint64_t>(f[2]);
    if (auto error = firstError(result, process, system)) {
        return std::unexpected(*error);
    }
    return setOnce(dump.affinity, ProcessAffinity{*result, *process, *system}, keyword);
}

Result<void> readCount(std::string_view keyword, FieldList f, MachineDump& dump) {
    auto value = parseDecimal<std::uint32_t>(f[0]);
    if (!value) {
        return std::unexpected(value.error());
    }
    return setOnce(keyword == "exit" ? dump.exitStatus : dump.processors, *value, keyword);
}

Result<void> readTopologyCall(std::string_view, FieldList f, MachineDump& dump) {
    if (f[0] != "1" && f[0] != "2") {
        return std::unexpected(fieldError("call number must be 1 or 2", f[0]));
    }
    auto result = parseResult(f[1]);
    auto length = parseDecimal<std::uint32_t>(f[2]);
    auto lastError = parseDecimal<std::uint32_t>(f[3]);
    if (auto error = firstError(result, length, lastError)) {
        return std::unexpected(*error);
    }
    return setOnce(dump.topologyCalls[f[0] == "1" ? 0 : 1],
                   RecordedTopologyCall{*result, *length, *lastError},
                   "topology-call " + std::string(f[0]));
}

Result<void> readTopologyBytes(std::string_view, FieldList f, MachineDump& dump) {
    auto bytes = unhexDumpBytes(f[0]);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!dump.topologyBytes) {
        dump.topologyBytes.emplace();
    }
    *dump.topologyBytes += *bytes;
    return {};
}

Result<void> readMessage(std::string_view, FieldList f, MachineDump& dump) {
    auto code = parseDecimal<std::uint32_t>(f[0]);
    auto text = unescapeDumpBytes(f[1]);
    if (auto error = firstError(code, text)) {
        return std::unexpected(*error);
    }
    // A second line for the code shows once all are read (findRepeatedLine).
    dump.messages.append(*code, *text);
    return {};
}

Result<void> readCPUID(std::string_view, FieldList f, MachineDump& dump) {
    std::array<std::uint32_t, 6> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto word = parseHex<std::uint32_t>(f[i]);
        if (!word) {
            return std::unexpected(word.error());
        }
        words[i] = *word;
    }
    // As for messages, a second line for the leaf and subleaf shows once all are read.
    dump.cpuid.append({words[0], words[1]}, CPUIDWords{words[2], words[3], words[4], words[5]});
    return {};
}

// "reg NAME exit N" or "reg NAME not-run BYTES": the last two read as one byte field.
Result<void> readRegRun(std::string_view, FieldList f, MachineDump& dump) {
    auto name = parseValueName(f[0]);
    if (!name) {
        return std::unexpected(name.error());
    }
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
    return setOnce(dump.reg[*name].outcome, std::move(outcome), "reg " + *name);
}

Result<void> readRegStream(std::string_view keyword, FieldList f, MachineDump& dump) {
    auto name = parseValueName(f[0]);
    auto bytes = unescapeDumpBytes(f[1]);
    if (auto error = firstError(name, bytes)) {
        return std::unexpected(*error);
    }
    auto& run = dump.reg[*name];
    (keyword == "reg-stdout" ? run.output : run.errorOutput) += *bytes;
    return {};
}

// Each keyword with its fields: how many come before the byte field that ends the line, if
// it has one, and what reads them into the dump.
struct LineKind {
    std::string_view keyword;
    std::size_t fields;
    bool bytes;
    Result<void> (*read)(std::string_view keyword, FieldList fields, MachineDump& dump);
};

constexpr std::array<LineKind, 14> lineKinds = {{
    {"machine", 0, true, readFreeText},
    {"note", 0, true, readFreeText},
    {"affinity", 3, false, readAffinity},
    {"processors", 1, false, readCount},
    {"topology-unavailable", 0, true, readFreeText},
    {"topology-call", 4, false, readTopologyCall},
    {"topology-bytes", 1, false, readTopologyBytes},
    {"message", 1, true, readMessage},
    {"cpuid", 6, false, readCPUID},
    {"reg", 2, true, readRegRun},
    {"reg-stdout", 1, true, readRegStream},
    {"reg-stderr", 1, true, readRegStream},
    {"report", 0, true, readFreeText},
    {"exit", 1, false, readCount},
}};
static_assert(std::all_of(lineKinds.begin(), lineKinds.end(),
                          [](const LineKind& kind) { return kind.fields <= mostFields; }));

// A line that is neither empty nor a comment, as its kind and its fields.
struct SplitLine {
    const LineKind* kind;
    Fields fields;
};

Result<SplitLine> splitLine(std::string_view line) {
    const auto space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    const auto kind = std::find_if(lineKinds.begin(), lineKinds.end(),
                                   [keyword](const LineKind& k) { return k.keyword == keyword; });
    if (kind == lineKinds.end()) {
        return std::unexpected(fieldError("unknown keyword", keyword));
    }
    std::optional<std::string_view> rest;
    if (space != std::string_view::npos) {
        rest = line.substr(space + 1);
    }
    auto fields = splitFields(keyword, rest, kind->fields, kind->bytes);
    if (!fields) {
        return std::unexpected(fields.error());
    }
    return SplitLine{&*kind, *fields};
}

// Reads one line that is neither empty nor a comment into the dump.
Result<void> readLine(std::string_view line, MachineDump& dump) {
    auto split = splitLine(line);
    if (!split) {
        return std::unexpected(split.error());
    }
    return split->kind->read(split->kind->keyword, split->fields.list(), dump);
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

void countGrowingLine(std::string_view line, Survey& survey) {
    const auto space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    if (keyword == "note") {
        survey.noteBytes += line.size();
    } else if (keyword == "report") {
        survey.reportBytes += line.size();
    } else if (keyword == "topology-bytes") {
        survey.topologyBytes += line.size() / 2;
    } else if (keyword == "message" && space != std::string_view::npos) {
        const std::string_view rest = line.substr(space + 1);
        const auto textStart = rest.find(' ');
        ++survey.messages;
        // An escaped text is never shorter than the bytes it stands for.
        survey.messageBytes += ByteLines::bytesFor(
            textStart == std::string_view::npos ? 0 : rest.size() - textStart - 1);
    } else if (keyword == "cpuid") {
        ++survey.cpuidLines;
    } else if ((keyword == "reg-stdout" || keyword == "reg-stderr") &&
               space != std::string_view::npos) {
        const std::string_view rest = line.substr(space + 1);
        const std::string_view name = rest.substr(0, rest.find(' '));
        for (std::size_t i = 0; i < processorValues.size(); ++i) {
            if (name == processorValues[i].name) {
                (keyword == "reg-stdout" ? survey.outputBytes : survey.errorOutputBytes)[i] +=
                    line.size();
            }
        }
    }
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
        } else {
            countGrowingLine(*line, survey);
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
            RecordedRegRun& run = dump.reg[processorValues[i].name];
            run.output.reserve(survey.outputBytes[i]);
            run.errorOutput.reserve(survey.errorOutputBytes[i]);
        }
    }
}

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

// Puts the message and cpuid lines read into key order, and gives the error of the first line
// before line `stop` that repeats the code of a message line or the leaf and subleaf of a
// cpuid line. Sorting tells which keys repeat but not where, so only a dump that repeats one
// has its lines read again.
std::optional<Error> findRepeatedLine(std::string_view text, std::size_t stop, MachineDump& dump) {
    RepeatedKeys codes(dump.messages.sortAppended());
    RepeatedKeys leaves(dump.cpuid.sortAppended());
    if (codes.empty() && leaves.empty()) {
        return std::nullopt;
    }
    LineCursor lines(text);
    lines.next();
    for (auto line = lines.next(); line && lines.number() < stop; line = lines.next()) {
        if (saysNothing(*line)) {
            continue;
        }
        const auto split = splitLine(*line); // read once already, so it splits
        if (!split) {
            continue;
        }
        const FieldList f = split->fields.list();
        const std::string_view keyword = split->kind->keyword;
        if (keyword == "message") {
            const auto code = parseDecimal<std::uint32_t>(f[0]);
            if (code && codes.metAgain(*code)) {
                return lineError(lines.number(),
                                 Error("a second message for code " + std::to_string(*code)));
            }
        } else if (keyword == "cpuid") {
            const auto leaf = parseHex<std::uint32_t>(f[0]);
            const auto subleaf = parseHex<std::uint32_t>(f[1]);
            if (leaf && subleaf && leaves.metAgain({*leaf, *subleaf})) {
                return lineError(lines.number(),
                                 Error("a second cpuid line for leaf " + hexText(*leaf) +
                                       " subleaf " + hexText(*subleaf)));
            }
        }
    }
    return std::nullopt;
}

Result<MachineDump> readSurveyedDump(std::string_view text, const Survey& survey) {
    MachineDump dump;
    reserveGrowingFields(survey, dump);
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
        if (auto read = readLine(*line, dump); !read) {
            fault = lineError(lines.number(), read.error());
            break;
        }
    }
    // A repeated line before the one that failed is the first fault.
    if (auto repeated = findRepeatedLine(text, lines.number(), dump)) {
        return std::unexpected(std::move(*repeated));
    }
    if (fault) {
        return std::unexpected(std::move(*fault));
    }
    if (auto whole = checkWhole(dump); !whole) {
        return std::unexpected(whole.error());
    }
    return dump;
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
