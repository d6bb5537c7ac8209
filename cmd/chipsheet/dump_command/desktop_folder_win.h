#pragma once

#include "common/error.h"

#include <string>

namespace chipsheet {

// The full path of this user's Desktop folder as the shell knows it, the known folder, so that a
// Desktop redirected or synced elsewhere is the one found; or the system's text and code for
// why it cannot be found.
Result<std::wstring> desktopFolder();

} // namespace chipsheet
