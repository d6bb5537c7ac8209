/*
 * Tests classifyDumpArguments. It turns the command-line arguments, and whether the program was
 * started from Explorer, into a DumpRequest holding an action, a usage problem and the argument
 * that problem concerns.
 */
#include "dump_command/dump_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chipsheet {
namespace {

// The cases fix these rules. With no arguments, only a start from Explorer writes under a default
// name. Options match exactly and case-sensitively: -h, --help and /? for usage, --version alone
// for the version. Any other argument starting with '-' or '/' is an unknown option and is echoed
// back, so '/tmp/m.dump' counts as one. An empty argument is a missing file even from Explorer.
// Two arguments are too many whatever they are, and none is echoed.
TEST(ClassifyDumpArguments, TellsFilesFromOptionsHelpAndVersion) {
    const struct {
        std::vector<const wchar_t*> arguments;
        bool startedFromExplorer;
        DumpAction action;
        UsageProblem problem;
        std::wstring argument;
    } cases[] = {
        // Started from Explorer: a double-click, the Run dialog, a shortcut.
        {{}, true, DumpAction::writeUnderDefaultName, UsageProblem::none, L""},
        // From a console, a script or a task: the usage, as before.
        {{}, false, DumpAction::usageError, UsageProblem::missingFile, L""},
        {{L"machine.dump"}, false, DumpAction::writeNamedFile, UsageProblem::none, L"machine.dump"},
        // A named file is written however the program was started, never a file of its own naming.
        {{L"machine.dump"}, true, DumpAction::writeNamedFile, UsageProblem::none, L"machine.dump"},
        {{L"C:\\Users\\z\\m.dump"},
         false,
         DumpAction::writeNamedFile,
         UsageProblem::none,
         L"C:\\Users\\z\\m.dump"},
        {{L"\\\\server\\share\\m.dump"},
         false,
         DumpAction::writeNamedFile,
         UsageProblem::none,
         L"\\\\server\\share\\m.dump"},
        {{L"m-1.dump"}, false, DumpAction::writeNamedFile, UsageProblem::none, L"m-1.dump"},
        {{L"-h"}, false, DumpAction::showUsage, UsageProblem::none, L""},
        {{L"--help"}, true, DumpAction::showUsage, UsageProblem::none, L""},
        {{L"/?"}, false, DumpAction::showUsage, UsageProblem::none, L""},
        {{L"--version"}, false, DumpAction::showVersion, UsageProblem::none, L""},
        {{L"--version"}, true, DumpAction::showVersion, UsageProblem::none, L""},
        {{L"-version"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"-version"},
        {{L"--VERSION"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"--VERSION"},
        {{L"/version"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"/version"},
        {{L"-x"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"-x"},
        {{L"-"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"-"},
        {{L"-help"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"-help"},
        {{L"--HELP"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"--HELP"},
        {{L"/h"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"/h"},
        {{L"/"}, false, DumpAction::usageError, UsageProblem::unknownOption, L"/"},
        {{L"/tmp/m.dump"},
         false,
         DumpAction::usageError,
         UsageProblem::unknownOption,
         L"/tmp/m.dump"},
        {{L""}, true, DumpAction::usageError, UsageProblem::missingFile, L""},
        {{L"a.dump", L"b.dump"},
         false,
         DumpAction::usageError,
         UsageProblem::tooManyArguments,
         L""},
        {{L"--help", L"b.dump"},
         false,
         DumpAction::usageError,
         UsageProblem::tooManyArguments,
         L""},
        {{L"--version", L"--help"},
         false,
         DumpAction::usageError,
         UsageProblem::tooManyArguments,
         L""},
    };
    for (const auto& c : cases) {
        // The first argument, or '(none)', labels a failing case; it is narrowed one wchar_t per
        // char for the stream, which is exact only for ASCII.
        const std::wstring shown = c.arguments.empty() ? L"(none)" : c.arguments.front();
        // In these cases, whether Explorer started the program changes the outcome only when there
        // are no arguments.
        const DumpRequest request = classifyDumpArguments(c.arguments, c.startedFromExplorer);
        EXPECT_EQ(request.action, c.action) << std::string(shown.begin(), shown.end());
        EXPECT_EQ(request.problem, c.problem) << std::string(shown.begin(), shown.end());
        EXPECT_EQ(request.argument, c.argument) << std::string(shown.begin(), shown.end());
    }
}

} // namespace
} // namespace chipsheet
