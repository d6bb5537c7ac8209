#pragma once

#include "common/error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// windows/ holds the Windows basics that the platform, the tool runner and chipsheet-dump's
// units share: the one rendering of an error code (here), owned handles (owned_handle_win.h),
// text in UTF-16 (wide_text_win.h) and entry points of system libraries
// (system_library_win.h). It uses only common/ and text/.

namespace chipsheet {

// The system's own text for an error code, in US English where the system has it, else in
// the language the system prefers, without its line end; none when the system has no text.
std::optional<std::string> systemMessageText(std::uint32_t code);

// The same text, or "winapi error #N" when there is none.
std::string systemMessage(std::uint32_t code);

// The error of a failed call: what failed, ": " and systemMessage's text for the code. Without
// what, the text alone, for a caller whose own caller says what failed.
Error systemError(std::string_view what, std::uint32_t code);
Error systemError(std::uint32_t code);

} // namespace chipsheet
