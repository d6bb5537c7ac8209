#include "console_window/explorer_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

const std::wstring explorer = L"C:\\Windows\\explorer.exe";
const std::wstring cmd = L"C:\\Windows\\System32\\cmd.exe";
const std::wstring svchost = L"C:\\Windows\\System32\\svchost.exe";
const std::wstring services = L"C:\\Windows\\System32\\services.exe";
const std::wstring wsmprovhost = L"C:\\Windows\\System32\\wsmprovhost.exe";

constexpr std::uint32_t shellId = 4120;
constexpr std::uint32_t secondExplorerId = 7312;
constexpr std::uint32_t cmdId = 9032;

// Processes were created at this tick unless a case says otherwise, this one after them.
constexpr std::uint64_t earlier = 133'000'000'000'000'000;
constexpr std::uint64_t ownCreation = earlier + 5'000'000;

// What one way of starting the program shows the decision. A process missing from images
// cannot be opened; one missing from created was created before this one.
struct startCase {
    const char* what;
    bool outputIsConsole = true;
    Result<std::uint32_t> consoleProcesses = 1U;
    Result<std::uint32_t> parent = shellId;
    Result<std::optional<std::uint32_t>> shell = std::optional(shellId);
    std::map<std::uint32_t, std::wstring> images = {{shellId, explorer}};
    std::map<std::uint32_t, std::uint64_t> created = {};
    Result<std::uint64_t> ownCreated = ownCreation;
    bool fromExplorer = false;
    std::string reason;
    // Whether the shell was asked about, which loads user32 on Windows.
    bool asksShell = true;
};

// A question that notes that it was asked before it gives the case's answer.
template <typename Answer>
auto noting(std::vector<std::string>& asked, const char* question, const Answer& answer) {
    return [&asked, question, &answer] {
        asked.emplace_back(question);
        return answer;
    };
}

StartSurroundings surroundingsOf(const startCase& c, std::vector<std::string>& asked) {
    return {
        .outputIsConsole = noting(asked, "output", c.outputIsConsole),
        .consoleProcessCount = noting(asked, "console", c.consoleProcesses),
        .parentProcessId = noting(asked, "parent", c.parent),
        .shellProcessId = noting(asked, "shell", c.shell),
        .processFacts = [&](std::uint32_t id) -> Result<ProcessFacts> {
            asked.push_back("process " + std::to_string(id));
            const auto image = c.images.find(id);
            if (image == c.images.end()) {
                return std::unexpected(
                    Error("cannot open process " + std::to_string(id) + ": Access is denied."));
            }
            const auto time = c.created.find(id);
            return ProcessFacts{.image = image->second,
                                .creationTime = time == c.created.end() ? earlier : time->second};
        },
        .ownCreationTime = noting(asked, "own creation", c.ownCreated),
    };
}

TEST(DecideExplorerStart, WaitsOnlyForAProgramTheShellStartedOnAConsoleOfItsOwn) {
    const startCase cases[] = {
        {.what = "double-click in Explorer",
         .fromExplorer = true,
         .reason = "started by the shell, C:\\Windows\\explorer.exe"},
        // The console is handed to the terminal, but the program is still alone on it and its
        // parent still Explorer.
        {.what = "Windows Terminal as the default terminal",
         .fromExplorer = true,
         .reason = "started by the shell, C:\\Windows\\explorer.exe"},
        // The Run dialog and a shortcut's target run in the shell's process too.
        {.what = "Run dialog or shortcut",
         .fromExplorer = true,
         .reason = "started by the shell, C:\\Windows\\explorer.exe"},
        // "Launch folder windows in a separate process": another process of the same image, with
        // its path spelt in other case.
        {.what = "a folder window's own explorer.exe",
         .parent = secondExplorerId,
         .images = {{shellId, L"C:\\Windows\\Explorer.EXE"},
                    {secondExplorerId, L"C:\\WINDOWS\\explorer.exe"}},
         .fromExplorer = true,
         .reason = "started by the shell, C:\\WINDOWS\\explorer.exe"},
        // A console of its own, but cmd started it; the person is at cmd's window.
        {.what = "start chipsheet from cmd",
         .parent = cmdId,
         .images = {{shellId, explorer}, {cmdId, cmd}},
         .reason = "the parent, C:\\Windows\\System32\\cmd.exe, is not the shell, "
                   "C:\\Windows\\explorer.exe"},
        {.what = "an image named explorer.exe elsewhere",
         .parent = cmdId,
         .images = {{shellId, explorer}, {cmdId, L"C:\\Users\\z\\Downloads\\explorer.exe"}},
         .reason = "the parent, C:\\Users\\z\\Downloads\\explorer.exe, is not the shell, "
                   "C:\\Windows\\explorer.exe"},
        {.what = "scheduled task with a console of its own while someone is logged on",
         .parent = 1388,
         .images = {{shellId, explorer}, {1388, svchost}},
         .reason = "the parent, C:\\Windows\\System32\\svchost.exe, is not the shell, "
                   "C:\\Windows\\explorer.exe"},
        // Session 0 has no shell.
        {.what = "service",
         .parent = 736,
         .shell = std::optional<std::uint32_t>(),
         .images = {{736, services}},
         .reason = "there is no shell window"},
        {.what = "remote command through WinRM",
         .parent = 5120,
         .shell = std::optional<std::uint32_t>(),
         .images = {{5120, wsmprovhost}},
         .reason = "there is no shell window"},
        // A remote session whose user has a desktop: the shell is there, but is not the parent.
        {.what = "remote command while the user's shell runs",
         .parent = 5120,
         .images = {{shellId, explorer}, {5120, wsmprovhost}},
         .reason = "the parent, C:\\Windows\\System32\\wsmprovhost.exe, is not the shell, "
                   "C:\\Windows\\explorer.exe"},
        // Nothing beyond the first answer is asked: a script's run loads nothing.
        {.what = "output redirected to a file or a pipe",
         .outputIsConsole = false,
         .reason = "standard output is not a console",
         .asksShell = false},
        {.what = "run from cmd, PowerShell or a terminal",
         .consoleProcesses = 2U,
         .parent = cmdId,
         .reason = "the console has 2 processes",
         .asksShell = false},
        {.what = "the console's process list cannot be read",
         .consoleProcesses = std::unexpected(Error("The handle is invalid.")),
         .reason = "the console's processes are unknown: The handle is invalid.",
         .asksShell = false},
        // Wine started from a Unix shell or terminal: no Windows parent.
        {.what = "no parent named",
         .parent = 0U,
         .reason = "the system names no parent process",
         .asksShell = false},
        {.what = "the parent cannot be asked",
         .parent = std::unexpected(Error("NtQueryInformationProcess failed: 0xc0000022")),
         .reason = "the parent process is unknown: NtQueryInformationProcess failed: 0xc0000022",
         .asksShell = false},
        // A desktop without a shell (Wine without a desktop, Server Core, a kiosk's shell
        // replaced).
        {.what = "no shell window",
         .shell = std::optional<std::uint32_t>(),
         .reason = "there is no shell window"},
        {.what = "the shell window's owner is not named",
         .shell = std::optional<std::uint32_t>(0),
         .reason = "the system names no owner of the shell window"},
        {.what = "user32 cannot be loaded",
         .shell = std::unexpected(Error("Failed to load user32.dll: Access is denied.")),
         .reason = "the shell is unknown: Failed to load user32.dll: Access is denied."},
        {.what = "the parent cannot be opened",
         .parent = cmdId,
         .reason = "the parent's image is unknown: cannot open process 9032: Access is denied."},
        // The parent ended and the system gave its id to a process of the shell's image: the
        // program's window would wait for a key while nobody looks at it.
        {.what = "the parent's id taken by a later process of the shell's image",
         .parent = secondExplorerId,
         .images = {{shellId, explorer}, {secondExplorerId, explorer}},
         .created = {{secondExplorerId, ownCreation + 1}},
         .reason = "the parent has ended: process 7312, C:\\Windows\\explorer.exe, was created "
                   "after this one"},
        // Explorer restarted after the parent ended, and took the parent's id.
        {.what = "the parent's id taken by a restarted shell",
         .created = {{shellId, ownCreation + 10'000'000}},
         .reason = "the parent has ended: process 4120, C:\\Windows\\explorer.exe, was created "
                   "after this one"},
        // A coarse clock can give a parent and the child it starts at once the same tick.
        {.what = "created in the same tick as the shell that started it",
         .created = {{shellId, ownCreation}},
         .fromExplorer = true,
         .reason = "started by the shell, C:\\Windows\\explorer.exe"},
        // The shell may be younger than the program when a folder window's own explorer.exe
        // started it and the desktop's was restarted since; only the parent's age tells.
        {.what = "a shell restarted after its second process started the program",
         .parent = secondExplorerId,
         .images = {{shellId, explorer}, {secondExplorerId, explorer}},
         .created = {{shellId, ownCreation + 1}},
         .fromExplorer = true,
         .reason = "started by the shell, C:\\Windows\\explorer.exe"},
        {.what = "this process's creation time cannot be read",
         .ownCreated = std::unexpected(Error("GetProcessTimes: Access is denied.")),
         .reason = "this process's creation time is unknown: GetProcessTimes: Access is denied."},
        {.what = "the shell cannot be opened",
         .parent = cmdId,
         .images = {{cmdId, explorer}},
         .reason = "the shell's image is unknown: cannot open process 4120: Access is denied."},
    };
    for (const startCase& c : cases) {
        std::vector<std::string> asked;
        const ExplorerStart start = decideExplorerStart(surroundingsOf(c, asked));
        EXPECT_EQ(start.fromExplorer, c.fromExplorer) << c.what;
        EXPECT_EQ(start.reason, c.reason) << c.what;
        EXPECT_EQ(std::ranges::find(asked, "shell") != asked.end(), c.asksShell) << c.what;
    }
}

} // namespace
} // namespace chipsheet
