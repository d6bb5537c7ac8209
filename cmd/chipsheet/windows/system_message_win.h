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

// What a failed call that left no code (0, whose text is the system's word for success) says
// in place of the system's text, unless its caller knows the reason better.
inline constexpr std::string_view noCodeReason = "the system gave no reason";

// The error of a failed call: what failed, ": " and systemMessage's text for the code, which the
// error keeps. Without what, the text alone, for a caller whose own caller says what failed. A
// code of 0 gives ownReason instead and no code: a failure never reads as a success.
Error systemError(std::string_view what, std::uint32_t code,
                  std::string_view ownReason = noCodeReason);
Error systemError(std::uint32_t code, std::string_view ownReason = noCodeReason);

} // namespace chipsheet
