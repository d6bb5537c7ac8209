/*
 * Tests findTool, which looks up a tool by name as a Windows command search would. It searches the
 * current directory first unless NoDefaultCurrentDirectoryInExePath is present, then each PATH
 * entry, and tries the PATHEXT extensions in order at each place. A hit reached through the
 * current directory or a relative entry is refused unless it is the same file as the absolute hit
 * found later. fakeMachine gives the search its environment, file existence and file identity
 * through ToolSearchSystem. It also tests runsAfterFirstSearch, whose runs share one search made
 * at the first run.
 */
#include "tools/tool_search.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace chipsheet {
namespace {

// A machine as the search sees it: environment variables, and files by the exact path text the
// search asks for, each with an identity so that two paths can name one file.
struct fakeMachine {
    // Looked up by exact name, so each case spells a variable the way the search asks for it.
    std::map<std::wstring, std::wstring> environment;
    // Maps exact path text to an identity; two keys with the same number are one file reached by
    // two paths.
    std::map<std::wstring, int> files;

    // The lambdas hold this, so the returned system must not be used after the fakeMachine is
    // gone.
    ToolSearchSystem system() const {
        return {
            .environment = [this](const std::wstring& name) -> std::optional<std::wstring> {
                const auto it = environment.find(name);
                return it == environment.end() ? std::nullopt : std::optional(it->second);
            },
            .isFile = [this](const std::wstring& path) { return files.contains(path); },
            .sameFile =
                [this](const std::wstring& a, const std::wstring& b) {
                    // A path that does not exist is never the same file as anything.
                    return files.contains(a) && files.contains(b) && files.at(a) == files.at(b);
                },
        };
    }
};

// Identity of the real tool; plantedReg, and the 3 used in some cases, mark other files.
constexpr int systemReg = 1;
constexpr int plantedReg = 2;
const std::wstring system32 = L"C:\\Windows\\system32";
const std::wstring systemRegPath = L"C:\\Windows\\system32\\reg.exe";

struct searchCase {
    const char* what;
    std::map<std::wstring, std::wstring> environment;
    std::map<std::wstring, int> files;
    std::wstring expected; // empty: the search fails
    // The expected error message, checked only when expected is empty.
    const char* error = "";
};

const char* const refused = "\"reg\" found relative to the current directory is not run";
const char* const notFound = "\"reg\" not found in the current directory or on the search path";

TEST(FindTool, SearchesTheCurrentDirectoryAndThePathAsTheSystemWould) {
    // Extension rules traced: an empty PATHEXT means the default list, where .com comes before
    // .exe. ";EXE;;.COM" becomes .exe, .com, so reg.exe wins, and ";;" leaves no extensions at all
    // rather than the default. Entries are joined with a backslash unless one already ends the
    // entry; a bare "C:" gets none, giving "C:reg.exe". Quotes are removed anywhere and protect a
    // semicolon inside them. Rootless, drive-only and other relative entries count as relative. A
    // hit there passes only when the absolute hit is the same file, and then the absolute path is
    // returned.
    const searchCase cases[] = {
        {"found on the path",
         {{L"path", system32 + L";C:\\Windows"}},
         {{systemRegPath, systemReg}},
         systemRegPath},
        {"first entry wins",
         {{L"path", L"C:\\a;C:\\b"}},
         {{L"C:\\a\\reg.exe", 3}, {L"C:\\b\\reg.exe", systemReg}},
         L"C:\\a\\reg.exe"},
        {"default extensions in order",
         {{L"path", system32}},
         {{system32 + L"\\reg.com", 3}, {systemRegPath, systemReg}},
         system32 + L"\\reg.com"},
        {"empty PATHEXT means the default",
         {{L"path", system32}, {L"PATHEXT", L""}},
         {{system32 + L"\\reg.com", 3}, {systemRegPath, systemReg}},
         system32 + L"\\reg.com"},
        {"PATHEXT lower-cased, dot added",
         {{L"path", system32}, {L"PATHEXT", L";EXE;;.COM"}},
         {{system32 + L"\\reg.com", 3}, {systemRegPath, systemReg}},
         systemRegPath},
        {"PATHEXT without usable entries",
         {{L"path", system32}, {L"PATHEXT", L";;"}},
         {{systemRegPath, systemReg}},
         L"",
         notFound},
        {"nowhere", {{L"path", L"C:\\Windows"}}, {}, L"", notFound},
        {"no path at all", {}, {{systemRegPath, systemReg}}, L"", notFound},
        {"planted batch file in the current directory",
         {{L"path", system32}},
         {{L"reg.bat", plantedReg}, {systemRegPath, systemReg}},
         L"",
         refused},
        {"planted program in the current directory",
         {{L"path", system32}},
         {{L"reg.exe", plantedReg}, {systemRegPath, systemReg}},
         L"",
         refused},
        {"only in the current directory",
         {{L"path", L"C:\\Windows"}},
         {{L"reg.exe", systemReg}},
         L"",
         refused},
        {"current directory is the tool's own",
         {{L"path", system32}},
         {{L"reg.exe", systemReg}, {systemRegPath, systemReg}},
         systemRegPath},
        {"current directory not searched",
         {{L"path", system32}, {L"NoDefaultCurrentDirectoryInExePath", L""}},
         {{L"reg.exe", plantedReg}, {systemRegPath, systemReg}},
         systemRegPath},
        {"an empty entry is not the current directory",
         {{L"path", L";" + system32 + L";"}, {L"NoDefaultCurrentDirectoryInExePath", L"1"}},
         {{L"reg.exe", plantedReg}, {systemRegPath, systemReg}},
         systemRegPath},
        {"relative entry before the system's",
         {{L"path", L"tools;" + system32}},
         {{L"tools\\reg.exe", plantedReg}, {systemRegPath, systemReg}},
         L"",
         refused},
        {"relative entry only",
         {{L"path", L"tools"}},
         {{L"tools\\reg.exe", plantedReg}},
         L"",
         refused},
        {"relative entry naming the system's file",
         {{L"path", L".;" + system32}},
         {{L".\\reg.exe", systemReg}, {systemRegPath, systemReg}},
         systemRegPath},
        {"two relative hits that differ",
         {{L"path", L"a;b;" + system32}},
         {{L"a\\reg.exe", systemReg}, {L"b\\reg.exe", plantedReg}, {systemRegPath, systemReg}},
         L"",
         refused},
        {"rooted entry without a drive is relative",
         {{L"path", L"\\Windows\\system32"}},
         {{L"\\Windows\\system32\\reg.exe", systemReg}},
         L"",
         refused},
        {"bare drive is relative to its current directory",
         {{L"path", L"C:"}},
         {{L"C:reg.exe", systemReg}},
         L"",
         refused},
        {"trailing separator",
         {{L"path", L"C:\\Windows\\system32\\"}},
         {{systemRegPath, systemReg}},
         systemRegPath},
        {"forward slashes",
         {{L"path", L"C:/Windows/system32"}},
         {{L"C:/Windows/system32\\reg.exe", systemReg}},
         L"C:/Windows/system32\\reg.exe"},
        {"UNC entry",
         {{L"path", L"\\\\server\\share\\bin"}},
         {{L"\\\\server\\share\\bin\\reg.exe", systemReg}},
         L"\\\\server\\share\\bin\\reg.exe"},
        {"semicolon inside quotes",
         {{L"path", L"\"C:\\odd;dir\";" + system32}},
         {{L"C:\\odd;dir\\reg.exe", 3}, {systemRegPath, systemReg}},
         L"C:\\odd;dir\\reg.exe"},
        {"quotes removed anywhere in an entry",
         {{L"path", L"C:\\Win\"dows\\sys\"tem32"}},
         {{systemRegPath, systemReg}},
         systemRegPath},
    };
    for (const auto& c : cases) {
        const fakeMachine machine{c.environment, c.files};
        const auto found = findTool(L"reg", machine.system());
        // An empty expected path marks a case in which the search must fail.
        if (c.expected.empty()) {
            ASSERT_FALSE(found.has_value()) << c.what;
            EXPECT_EQ(found.error().message, c.error) << c.what;
        } else {
            ASSERT_TRUE(found.has_value()) << c.what << ": " << found.error().message;
            EXPECT_TRUE(*found == c.expected) << c.what;
        }
    }
}

// Creating the runs searches nothing; the first call, made on a copy, searches once, and the
// original then returns that same failed answer, so copies share one stored result.
TEST(RunsAfterFirstSearch, SearchAtTheFirstRunOnlyAndHandEveryRunItsAnswer) {
    int searches = 0;
    const auto runs = runsAfterFirstSearch(
        [&searches]() -> Result<std::wstring> {
            ++searches;
            return std::unexpected(Error("search " + std::to_string(searches)));
        },
        [](const Result<std::wstring>& program, const std::string& argument) {
            return ToolRun{.exitStatus = std::unexpected(program.error()),
                           .output = argument,
                           .errorOutput = {}};
        });
    EXPECT_EQ(searches, 0);
    const auto copy = runs;
    for (const char* argument : {"first", "second"}) {
        const ToolRun run = copy(argument);
        EXPECT_EQ(run.output, argument);
        ASSERT_FALSE(run.exitStatus.has_value());
        EXPECT_EQ(run.exitStatus.error().message, "search 1");
    }
    EXPECT_EQ(runs("third").exitStatus.error().message, "search 1");
    EXPECT_EQ(searches, 1);
}

} // namespace
} // namespace chipsheet
