/*
 * Tests how a dump is saved when the program was double-clicked. saveDoubleClickedDump calls save
 * on the given path first. Only if that fails with a code mayNotWriteThere accepts does it ask
 * desktopFolder for the Desktop and save again under the same file name there. It returns the text
 * to show on success, or a list of Error, one per place tried. FakeMachine supplies both callbacks
 * and records every path passed to save, so each case checks the attempts as well as the outcome.
 */
#include "dump_command/desktop_fallback.h"

#include "dump_command/double_click.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// The system's codes, as Windows numbers them.
constexpr std::uint32_t accessDenied = 5;         // ERROR_ACCESS_DENIED
constexpr std::uint32_t sharingViolation = 32;    // ERROR_SHARING_VIOLATION
constexpr std::uint32_t writeProtected = 19;      // ERROR_WRITE_PROTECT
constexpr std::uint32_t networkAccessDenied = 65; // ERROR_NETWORK_ACCESS_DENIED
constexpr std::uint32_t diskFull = 112;           // ERROR_DISK_FULL

// The file name the Desktop copy must keep; every path below is built from it, so the expected
// messages match exactly.
const std::wstring name = L"chipsheet-PC-2026-12-17-060509.dump";
const std::wstring here = L"C:\\Program Files\\chipsheet\\" + name;
const std::wstring desktop = L"C:\\Users\\z\\OneDrive\\Desktop";
const std::wstring onDesktop = desktop + L"\\" + name;
// Narrow copies of the paths for the expected messages; the paths are ASCII, so the fake's
// one-char-per-wchar_t narrowing gives these same bytes.
const std::string hereText = "C:\\Program Files\\chipsheet\\chipsheet-PC-2026-12-17-060509.dump";
const std::string onDesktopText =
    "C:\\Users\\z\\OneDrive\\Desktop\\chipsheet-PC-2026-12-17-060509.dump";

// How saving at a path fails: the reason shown and the system's code, if any.
struct Refusal {
    std::string reason;
    // Empty for a refusal of the program's own; the fake then builds its Error without a system
    // code.
    std::optional<std::uint32_t> code;
};

// A machine as saving a dump sees it: the paths that refuse a dump, and the Desktop folder or
// why it cannot be found. It keeps the paths it was asked to save at.
struct FakeMachine {
    // Keyed by exact wide path; any path not listed saves and is returned as given.
    std::map<std::wstring, Refusal> refusals;
    std::optional<Refusal> desktopMissing;
    // Every path save was asked for, in call order, refused ones included.
    std::vector<std::wstring> saves;

    // Both callbacks capture this, so the machine must outlive the returned DumpSaving, and saves
    // grows while saveDoubleClickedDump runs.
    DumpSaving saving() {
        return {
            .save = [this](const std::wstring& path) -> Result<std::wstring> {
                // Recorded before the lookup, so a refused attempt still shows in saves.
                saves.push_back(path);
                const auto refused = refusals.find(path);
                if (refused == refusals.end()) {
                    return path;
                }
                // The fake writes 'cannot write <path>: <reason>' itself, which is why the
                // expected reasons repeat that form.
                const std::string message = "cannot write " +
                                            std::string(path.begin(), path.end()) + ": " +
                                            refused->second.reason;
                return std::unexpected(refused->second.code ? Error(message, *refused->second.code)
                                                            : Error(message));
            },
            .desktopFolder = [this]() -> Result<std::wstring> {
                if (desktopMissing) {
                    return std::unexpected(Error(desktopMissing->reason));
                }
                // The folder has no trailing backslash; the expected onDesktop shows that
                // saveDoubleClickedDump adds the separator.
                return desktop;
            },
        };
    }
};

TEST(MayNotWriteThere, OnlyDeniedAccessAndWriteProtectionSendTheDumpElsewhere) {
    for (const std::uint32_t code : {accessDenied, writeProtected, networkAccessDenied}) {
        EXPECT_TRUE(mayNotWriteThere(code)) << code;
    }
    // A full disk, a file in use, a missing folder, the handle's disk full, a lost network
    // name, a bad network path, and success itself.
    for (const std::uint32_t code : {diskFull, sharingViolation, 3U, 39U, 64U, 53U, 0U}) {
        // Zero is among the codes that never redirect, so success is never taken for a refusal.
        EXPECT_FALSE(mayNotWriteThere(code)) << code;
    }
}

// Disk full, a file in use and a refusal without a code try only the current folder and give one
// reason. When the Desktop also refuses, or cannot be found, the second reason begins 'nor in the
// Desktop folder: '. A missing Desktop means save is called only once.
TEST(SaveDoubleClickedDump, GoesToTheDesktopOnlyWhereThisUserMayNotWrite) {
    // Each redirected case shows the first refusal, then these instructions for the Desktop path,
    // so they are built once.
    const std::string intoTheDesktop = savedDumpInstructions(onDesktopText);
    const struct {
        const char* what;
        std::map<std::wstring, Refusal> refusals;
        std::optional<Refusal> desktopMissing;
        std::vector<std::wstring> saves;
        // The text shown once saved, or each line of why not.
        std::optional<std::string> shown;
        // Empty whenever shown is set; each entry is one Error's message, the current folder's
        // first, then the Desktop's.
        std::vector<std::string> reasons;
    } cases[] = {
        {"saved in the current folder", {}, {}, {here}, savedDumpInstructions(hereText), {}},
        {"access denied",
         {{here, {"Access is denied.", accessDenied}}},
         {},
         {here, onDesktop},
         "chipsheet-dump may not write in the folder it was started in:\n"
         "cannot write " +
             hereText +
             ": Access is denied.\n"
             "So it saved the dump in your Desktop folder instead.\n"
             "\n" +
             intoTheDesktop,
         {}},
        {"write-protected",
         {{here, {"The media is write protected.", writeProtected}}},
         {},
         {here, onDesktop},
         "chipsheet-dump may not write in the folder it was started in:\n"
         "cannot write " +
             hereText +
             ": The media is write protected.\n"
             "So it saved the dump in your Desktop folder instead.\n"
             "\n" +
             intoTheDesktop,
         {}},
        {"a share that denies access",
         {{here, {"Network access is denied.", networkAccessDenied}}},
         {},
         {here, onDesktop},
         "chipsheet-dump may not write in the folder it was started in:\n"
         "cannot write " +
             hereText +
             ": Network access is denied.\n"
             "So it saved the dump in your Desktop folder instead.\n"
             "\n" +
             intoTheDesktop,
         {}},
        {"disk full",
         {{here, {"There is not enough space on the disk.", diskFull}}},
         {},
         {here},
         {},
         {"cannot write " + hereText + ": There is not enough space on the disk."}},
        {"a file in use",
         {{here, {"The file is in use.", sharingViolation}}},
         {},
         {here},
         {},
         {"cannot write " + hereText + ": The file is in use."}},
        {"a refusal of the program's own, without a code",
         {{here, {"it is a folder, not a file", std::nullopt}}},
         {},
         {here},
         {},
         {"cannot write " + hereText + ": it is a folder, not a file"}},
        {"the Desktop refuses too",
         {{here, {"Access is denied.", accessDenied}},
          {onDesktop, {"There is not enough space on the disk.", diskFull}}},
         {},
         {here, onDesktop},
         {},
         {"cannot write " + hereText + ": Access is denied.",
          "nor in the Desktop folder: cannot write " + onDesktopText +
              ": There is not enough space on the disk."}},
        {"no Desktop folder",
         {{here, {"Access is denied.", accessDenied}}},
         Refusal{"The system cannot find the file specified.", 2U},
         {here},
         {},
         {"cannot write " + hereText + ": Access is denied.",
          "nor in the Desktop folder: it cannot be found: The system cannot find the file "
          "specified."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh machine per case, with an empty saves list, so attempts never carry over between
        // cases.
        FakeMachine machine{c.refusals, c.desktopMissing, {}};
        const auto saved = saveDoubleClickedDump(here, machine.saving());
        EXPECT_EQ(machine.saves, c.saves);
        if (c.shown) {
            ASSERT_TRUE(saved);
            EXPECT_EQ(*saved, *c.shown);
            continue;
        }
        // The streamed value is read only when the assertion fails, that is when saved holds a
        // value, so the dereference is valid.
        ASSERT_FALSE(saved) << *saved;
        std::vector<std::string> reasons;
        for (const Error& reason : saved.error()) {
            reasons.push_back(reason.message);
        }
        EXPECT_EQ(reasons, c.reasons);
    }
}

// Two failures give two entries, each keeping the system code of its own folder.
TEST(SaveDoubleClickedDump, KeepsTheSystemsCodeOfEachFolder) {
    FakeMachine machine{{{here, {"Access is denied.", accessDenied}},
                         {onDesktop, {"There is not enough space on the disk.", diskFull}}},
                        {},
                        {}};
    const auto saved = saveDoubleClickedDump(here, machine.saving());
    ASSERT_FALSE(saved);
    ASSERT_EQ(saved.error().size(), 2U);
    EXPECT_EQ(saved.error()[0].systemCode, accessDenied);
    EXPECT_EQ(saved.error()[1].systemCode, diskFull);
}

TEST(SaveDoubleClickedDump, ABareNameGoesToTheDesktopUnderThatName) {
    // Where no full path could be made, the name alone is tried, and is the Desktop's too.
    FakeMachine machine{{{name, {"Access is denied.", accessDenied}}}, {}, {}};
    const auto saved = saveDoubleClickedDump(name, machine.saving());
    ASSERT_TRUE(saved) << saved.error().front().message;
    EXPECT_EQ(machine.saves, (std::vector<std::wstring>{name, onDesktop}));
}

} // namespace
} // namespace chipsheet
