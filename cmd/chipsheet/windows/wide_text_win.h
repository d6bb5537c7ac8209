#pragma once

#include <string>
#include <string_view>

namespace chipsheet {

// UTF-8 to UTF-16 for the Windows API; each invalid byte becomes U+FFFD.
std::wstring toWide(std::string_view text);

// UTF-16 to UTF-8 for messages; unpaired surrogates become U+FFFD.
std::string toNarrow(std::wstring_view text);

} // namespace chipsheet
