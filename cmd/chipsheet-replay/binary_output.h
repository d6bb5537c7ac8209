#pragma once

#include <cstdio>
#include <string_view>

namespace chipsheet {

// Writes the bytes to the stream unchanged (no line-end translation on Windows).
void writeBytes(std::FILE* stream, std::string_view bytes);

} // namespace chipsheet
