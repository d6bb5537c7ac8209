#pragma once

#include "common/tool_run.h"
#include "tools/tool_launch.h"

namespace chipsheet {

// Runs the launch's program, at a full path, with its command line (whose first word is the
// name the program sees), in the current directory, with a copy of this process's environment
// and standard input from the null device. Without a console of this process's own, a tool is
// started without any console, and a batch interpreter with one that has no window, so that
// the programs it starts share it and its standard handles. Standard output and standard error
// come through anonymous pipes and are drained at the same time, standard error on the thread
// pool while the calling thread reads standard output, into buffers without limit, so neither
// can stall the child. Returns once the child has exited and both streams have ended; no time
// limit.
ToolRun runCaptured(const ToolLaunch& launch);

} // namespace chipsheet
