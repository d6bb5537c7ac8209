#pragma once

#include <string>
#include <string_view>

namespace chipsheet {

// UTF-8 of UTF-16 text, ending at its first NUL; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The text without the carriage returns and line feeds at its end.
std::u16string_view trimTrailingLineEnds(std::u16string_view text);

} // namespace chipsheet
