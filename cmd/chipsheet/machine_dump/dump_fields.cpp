/*
 * Reads the fields of a dump line: splitKeyword and splitFields cut it at single spaces by the
 * line's shape, and parseResult and parseValueName read one field. Each error quotes its field
 * through quoteDumpBytes, so a long field is cut short.
 */
#include "machine_dump/dump_fields.h"

#include "description/processor_registry.h"
#include "machine_dump/dump_bytes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace chipsheet {

Error fieldError(std::string_view what, std::string_view field) {
    return Error(std::string(what) + ": " + quoteDumpBytes(field));
}

// "end" gives no rest while "end " gives an empty one, so splitFields takes the first and refuses
// the second for a shape without a byte field.
KeywordAndRest splitKeyword(std::string_view line) {
    const auto space = line.find(' ');
    return {line.substr(0, space),
            space == std::string_view::npos ? std::nullopt : std::optional(line.substr(space + 1))};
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

Result<std::size_t> parseValueName(std::string_view field) {
    // A name listed twice gives the index of its first entry.
    const auto found = std::ranges::find_if(
        processorValues, [field](const ProcessorValue& value) { return value.name == field; });
    if (found == processorValues.end()) {
        return std::unexpected(fieldError("unknown registry value name", field));
    }
    return static_cast<std::size_t>(found - processorValues.begin());
}

Result<LineFields> splitFields(const LineShape& shape, std::optional<std::string_view> rest) {
    LineFields fields;
    std::string_view text = rest.value_or(std::string_view());
    bool more = rest.has_value();
    while (fields.size() < shape.fields && more) {
        const auto space = text.find(' ');
        // A space at the start of text means two spaces in a row, and empty text means the line
        // ended in a space; both fail.
        if (space == 0 || text.empty()) {
            return std::unexpected(
                Error("empty field in '" + std::string(shape.keyword) + "' line"));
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
        message += shape.keyword;
        message += "' takes " + std::to_string(shape.fields);
        message += shape.bytes ? " field(s) and a byte text" : " field(s)";
        return Error(std::move(message));
    };
    if (fields.size() < shape.fields) {
        return std::unexpected(needs());
    }
    // For message, the rest "5 hello world" gives "5" and then "hello world"; the rest "5" gives
    // "5" and an empty byte field, since more is false once the last field ends the text.
    if (shape.bytes) {
        fields.push_back(more ? text : std::string_view());
    } else if (more) {
        return std::unexpected(needs());
    }
    return fields;
}

} // namespace chipsheet
