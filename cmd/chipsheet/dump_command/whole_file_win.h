#pragma once

#include "common/error.h"

#include <string>
#include <string_view>

namespace chipsheet {

// The full path of a file on a disk that the path names, or why it is not one: "it is a
// device, not a file on a disk", "it is a folder, not a file", or the system's text and code
// for why the path cannot be resolved. The error messages do not repeat the path.
Result<std::wstring> diskFileTarget(const std::wstring& path);

// Writes the bytes to the file at fullPath whole or not at all: into a new file in the same
// folder, each write and the flush to the disk checked, then moved into place, replacing a file
// that is there. Where fullPath is a symbolic link, the link stays and the file it leads to is
// the target, its folder the one written in. On failure the target is as it was, the new file is
// gone, and the error is the system's text and code for what failed.
Result<void> writeWholeFile(const std::wstring& fullPath, std::string_view bytes);

} // namespace chipsheet
