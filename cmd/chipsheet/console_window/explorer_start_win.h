#pragma once

#include "console_window/explorer_start.h"

namespace chipsheet {

// The decision's questions answered by Windows for this process. Only the first two are asked
// of kernel32 alone; the parent comes from ntdll and the shell's window from user32, each loaded
// when the decision comes to it, so that a run from a console pays for neither.
StartSurroundings liveStartSurroundings();

// Whether a person started this program from Explorer. Asked before the program starts any
// child: a child joins the console's process list.
ExplorerStart explorerStart();

} // namespace chipsheet
