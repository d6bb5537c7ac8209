#pragma once

#include "common/error.h"
#include "machine_dump/dump_format.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

// The reader's view of a line's fields: how a line splits into them, and the numbers, results
// and value names they hold. Every error quotes the field it is about.

namespace chipsheet {

Error fieldError(std::string_view what, std::string_view field);

// A line's keyword and the text after it: none when no space follows the keyword.
struct KeywordAndRest {
    std::string_view keyword;
    std::optional<std::string_view> rest;
};

KeywordAndRest splitKeyword(std::string_view line);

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

// "1" or "0".
Result<bool> parseResult(std::string_view field);

// The index of the value in processorValues.
Result<std::size_t> parseValueName(std::string_view field);

// The first error among the results, if any.
template <typename... R> std::optional<Error> firstError(const R&... results) {
    std::optional<Error> error;
    ((error || results.has_value() ? void() : void(error = results.error())), ...);
    return error;
}

// Views of the fields of one line, held in place: a dump may have millions of lines.
class LineFields {
  public:
    void push_back(std::string_view field) { fields_[count_++] = field; }
    std::size_t size() const { return count_; }
    std::span<const std::string_view> list() const { return {fields_.data(), count_}; }

  private:
    std::array<std::string_view, mostDumpFields + 1> fields_{};
    std::size_t count_ = 0;
};

using FieldList = std::span<const std::string_view>;

// The fields of a line of the shape, given the text after its keyword (none when no space
// follows the keyword): exactly the shape's fields, or for a shape that ends in a byte field
// those fields and then the rest of the line as the last one.
Result<LineFields> splitFields(const LineShape& shape, std::optional<std::string_view> rest);

} // namespace chipsheet
