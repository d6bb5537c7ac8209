#pragma once

#include "common/error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// console_window/ owns the console window of a person who started the program from Explorer,
// which closes the moment the program ends: whether that is how it was started (here, with the
// answers from Windows in explorer_start_win.h), and the prompt and wait that keep the window
// open (close_prompt.h). It uses only common/ and text/, and its Windows part windows/.

namespace chipsheet {

// What the decision needs of a process that an id names.
struct ProcessFacts {
    // The full path of the image it runs.
    std::wstring image;
    // When it was created, in the system's ticks (FILETIME's 100 ns since 1601).
    std::uint64_t creationTime = 0;
};

// The questions the decision asks of the system, in this order, each only when the answers
// before it leave the decision open: a run from a console, a script or a redirection stops at
// the first or second, which load nothing beyond what every run has.
struct StartSurroundings {
    // Whether standard output is a console; a file or a pipe never waits.
    std::function<bool()> outputIsConsole;
    // How many processes are attached to the console, this one included.
    std::function<Result<std::uint32_t>()> consoleProcessCount;
    // The process that started this one; 0 when the system names none.
    std::function<Result<std::uint32_t>()> parentProcessId;
    // The process that owns the shell's window: none without a shell window, 0 when the
    // system names no owner.
    std::function<Result<std::optional<std::uint32_t>>()> shellProcessId;
    // The image a process runs and when it was created, both read through one handle, so that
    // they are of one process even if the id changes hands meanwhile.
    std::function<Result<ProcessFacts>(std::uint32_t processId)> processFacts;
    // When this process was created, on the same clock.
    std::function<Result<std::uint64_t>()> ownCreationTime;
};

struct ExplorerStart {
    bool fromExplorer = false;
    // Why, in words: the answer that decided it, with the system's text where a question
    // could not be answered.
    std::string reason;
};

// Started from Explorer (a double-click, the Run dialog, a shortcut): standard output is a
// console that no other process shares, and the parent runs the image of the process that owns
// the shell's window. Images are compared rather than ids, since a folder window may run in an
// explorer.exe of its own. The system hands an ended process's id to the next process, so a
// parent created after this one is another process that holds the id now, and is never taken
// for the shell, whatever it runs. Anything that cannot be identified means not started from
// Explorer, so that no script, task, service or remote command ever waits for a key.
ExplorerStart decideExplorerStart(const StartSurroundings& surroundings);

} // namespace chipsheet
