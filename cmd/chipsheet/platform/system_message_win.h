#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace chipsheet {

// The system's own text for an error code, in US English where the system has it, else in
// the language the system prefers, without its line end; none when the system has no text.
std::optional<std::string> systemMessageText(std::uint32_t code);

// The same text, or "winapi error #N" when there is none.
std::string systemMessage(std::uint32_t code);

} // namespace chipsheet
