#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace chipsheet {

// The system's own text for an error code, without its line end; none when the system has
// no text for it.
using MessageLookup = std::function<std::optional<std::string>(std::uint32_t code)>;

// The text a report shows for an error code: the system's, or "winapi error #N" without one.
std::string errorCodeText(std::uint32_t code, const MessageLookup& lookup);

} // namespace chipsheet
