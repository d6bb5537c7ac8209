#pragma once

#include <cstdint>
#include <string>

namespace chipsheet {

// The system's own text for an error code, in US English where the system has it, else in
// the language the system prefers, without its line end; "winapi error #N" when there is none.
std::string systemMessage(std::uint32_t code);

} // namespace chipsheet
