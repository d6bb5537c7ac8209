#pragma once
// A whole file's bytes, read by its wide name; shared by cross_check.exe and same_bytes.exe.

#include <windows.h>

#include <expected>
#include <string>

namespace crosscheck {

// The bytes, or the system's error code of the open or the read that failed.
std::expected<std::string, DWORD> readFileBytes(const wchar_t* path);

} // namespace crosscheck
