#include "machine_dump/machine_dump.h"

#include "description/processor_registry.h"
#include "machine_dump/dump_bytes.h"
#include "machine_dump/dump_fields.h"
#include "machine_dump/dump_format.h"
#include "machine_dump/dump_line_kinds.h"

#include <new>
#include <optional>
#include <string>

// readDump in two passes over the text, so that what it holds never takes much more memory than
// the text: the first checks the first and the end line and measures the fields that grow line
// by line, which are then allocated once; the second reads each line by its kind
// (dump_line_kinds.h).

namespace chipsheet {

namespace {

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

// Lines that a reader skips.
bool isBlankOrComment(std::string_view line) {
    return line.empty() || line.starts_with('#');
}

Error lineError(std::size_t number, const Error& error) {
    return Error("dump line " + std::to_string(number) + ": " + error.message);
}

Result<DumpSizes> measureDump(std::string_view text) {
    LineCursor lines(text);
    const auto first = lines.next();
    const std::string firstLineRule = "the first line must be '" + std::string(dumpFirstLine) + "'";
    if (!first) {
        return std::unexpected(lineError(1, Error(firstLineRule + "; the file is empty")));
    }
    if (*first != dumpFirstLine) {
        // A byte order mark, UTF-16 or carriage returns alone show here.
        return std::unexpected(
            lineError(1, Error(firstLineRule + ", not " + quoteDumpBytes(*first))));
    }
    DumpSizes sizes;
    while (const auto line = lines.next()) {
        if (sizes.lines != 0) {
            return std::unexpected(lineError(lines.number(), Error("a line after 'end'")));
        }
        if (const KeywordAndRest head = splitKeyword(*line);
            head.keyword == dumpLine::end.keyword) {
            if (auto fields = splitFields(dumpLine::end, head.rest); !fields) {
                return std::unexpected(lineError(lines.number(), fields.error()));
            }
            sizes.lines = lines.number();
        } else {
            measureLine(*line, sizes);
        }
    }
    if (sizes.lines == 0) {
        return std::unexpected(Error("dump: no 'end' line after line " +
                                     std::to_string(lines.number()) +
                                     ", so the dump was cut short"));
    }
    return sizes;
}

void reserveGrowingFields(const DumpSizes& sizes, MachineDump& dump) {
    dump.notes.reserve(sizes.noteBytes);
    dump.report.reserve(sizes.reportBytes);
    dump.messages.reserve(sizes.messages, sizes.messageBytes);
    dump.cpuid.reserve(sizes.cpuidLines);
    if (sizes.topologyBytes != 0) {
        dump.topologyBytes.emplace().reserve(sizes.topologyBytes);
    }
    for (std::size_t i = 0; i < processorValues.size(); ++i) {
        if (sizes.outputBytes[i] != 0 || sizes.errorOutputBytes[i] != 0) {
            ToolRun& run = dump.reg[processorValues[i].name];
            run.output.reserve(sizes.outputBytes[i]);
            run.errorOutput.reserve(sizes.errorOutputBytes[i]);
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
        if (isBlankOrComment(*line)) {
            continue;
        }
        if (auto error = repeatedKey(*line, repeats)) {
            return lineError(lines.number(), *error);
        }
    }
    return std::nullopt;
}

// A run whose streams were recorded without a 'reg NAME' line: a run that failed.
void failRunsWithoutOutcome(DumpBeingRead& reading) {
    for (std::size_t i = 0; i < processorValues.size(); ++i) {
        const auto run = reading.dump.reg.find(processorValues[i].name);
        if (!reading.outcomeRead[i] && run != reading.dump.reg.end()) {
            run->second.exitStatus = std::unexpected(Error("no run recorded"));
        }
    }
}

Result<MachineDump> readMeasuredDump(std::string_view text, const DumpSizes& sizes) {
    DumpBeingRead reading;
    reserveGrowingFields(sizes, reading.dump);
    LineCursor lines(text);
    lines.next(); // the first line, which the first pass has checked
    std::optional<Error> fault;
    while (const auto line = lines.next()) {
        if (lines.number() == sizes.lines) {
            break;
        }
        if (isBlankOrComment(*line)) {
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
        auto sizes = measureDump(text);
        if (!sizes) {
            return std::unexpected(sizes.error());
        }
        return readMeasuredDump(text, *sizes);
    } catch (const std::bad_alloc&) {
        return std::unexpected(Error("dump: there is not memory enough to hold it (" +
                                     std::to_string(text.size()) + " bytes)"));
    }
}

} // namespace chipsheet
