#pragma once

#include "common/error.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace chipsheet {

// A byte string as the last field of a dump line: printable ASCII stands for itself, a
// backslash is doubled, a space is escaped only when it ends the line, every other byte is
// written \xHH with lower-case digits.
std::string escapeDumpBytes(std::string_view bytes);

// The bytes an escaped field stands for; \xHH is accepted for any byte, in either case.
// Fails on a byte that must have been escaped and on a backslash that starts no escape.
Result<std::string> unescapeDumpBytes(std::string_view text);

// The bytes as a message shows them: escaped, between the quote marks, and when there are
// more than `shown` only the first `shown`, followed by how many there were, so that a line of
// a gigabyte gives a message of a line.
std::string quoteDumpBytes(std::string_view bytes, std::size_t shown = 40, char quote = '\'');

// Bytes as two lower-case hexadecimal digits each, without separators.
std::string hexDumpBytes(std::string_view bytes);

// The bytes of a run of hexadecimal digit pairs, in either case.
Result<std::string> unhexDumpBytes(std::string_view text);

} // namespace chipsheet
