#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace chipsheet {

// White space as the registry reader splits and trims: tab, line feed, vertical tab, form feed,
// carriage return and space; in a line (up to a line feed) that holds a byte of 0x80 or above,
// also every character of valid UTF-8 with the Unicode White_Space property. A byte that is not
// part of valid UTF-8 is never white space.

// The fields of one line, one at a time, split at runs of white space (leading and trailing
// white space gives no empty field); nothing is held but the place reached, so a line of many
// fields costs no more than one.
class FieldReader {
  public:
    explicit FieldReader(std::string_view line);

    // The next field; none at the end of the line.
    std::optional<std::string_view> next();

  private:
    std::string_view line_;
    bool unicode_;
    std::size_t pos_ = 0;
};

// The text without its leading and trailing white space; each line keeps its own rule.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace chipsheet
