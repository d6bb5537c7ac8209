#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chipsheet {

enum class TargetKind {
    diskFile, // a file name on a drive or a network share
    device,   // NUL, CON, COM1, a pipe, ...: nothing would be saved
    folder,   // a path that ends in a separator names a folder, never a file
};

// What a full path, as GetFullPathNameW gives it, names. The system itself turns a device
// name in a path ("NUL", "aux ", and on Windows before 11 "C:\x\com1.txt" too) into
// "\\.\NAME", so no table of device names is kept here: what this system would open is what
// is judged.
TargetKind classifyFullPath(std::wstring_view fullPath);

// The folder part of a full path, with its final separator; empty for a bare name.
std::wstring_view folderOf(std::wstring_view fullPath);

// The name of a temporary file beside the target, in the same folder so that moving it into
// place never copies across volumes; unique tells one attempt from the next.
std::wstring temporaryPathBeside(std::wstring_view fullPath, std::uint32_t unique);

// The system's own name for the file at a full path that classifyFullPath takes for a file on a
// disk ("\??\C:\x", "\??\UNC\server\share\x"): renaming an open file takes the new
// name in this form, which no current folder or drive-relative reading can change.
std::wstring systemPathOf(std::wstring_view fullPath);

} // namespace chipsheet
