#include "tools/tool_launch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace chipsheet {
namespace {

const std::wstring system32 = L"C:\\Windows\\system32";
const std::array<std::wstring, 4> query = {L"query", L"HKLM\\HARDWARE", L"/v", L"~MHz"};

// The image is named apart from the command line, which reads as if it had been started by
// its name. It needs no interpreter, so an unknown system directory does not stop it.
TEST(ToolLaunch, AProgramImageStartsItself) {
    const Result<std::wstring> unknown = std::unexpected(Error("no system directory: x"));
    for (const std::wstring file : {L"C:\\Windows\\system32\\reg.exe", L"C:\\tools\\REG.COM"}) {
        for (const auto& directory : {Result<std::wstring>(system32), unknown}) {
            const auto launch = toolLaunchFor(file, L"reg", directory, query);
            ASSERT_TRUE(launch.has_value()) << launch.error().message;
            EXPECT_EQ(launch->program, file);
            EXPECT_EQ(launch->commandLine, L"reg query HKLM\\HARDWARE /v ~MHz");
            EXPECT_EQ(launch->image, LaunchedImage::tool);
        }
    }
}

// Inside the quotes the interpreter takes spaces, & ^ | < > ( ) and ! (delayed expansion off)
// as plain characters, so the path names the file that the search found and nothing else.
TEST(ToolLaunch, ABatchFileRunsInTheSystemInterpreterWithItsPathQuoted) {
    for (const std::wstring file : {
             L"C:\\tools\\reg.cmd",
             L"C:\\tools\\reg.BAT",
             L"C:\\a b & c\\reg.cmd",
             L"C:\\x^y\\(1)|<>!PATH!\\reg.bat",
         }) {
        const auto launch = toolLaunchFor(file, L"reg", system32, query);
        ASSERT_TRUE(launch.has_value()) << launch.error().message;
        EXPECT_EQ(launch->program, L"C:\\Windows\\system32\\cmd.exe");
        EXPECT_EQ(launch->commandLine,
                  L"cmd /d /v:off /s /c \"\"" + file + L"\" query HKLM\\HARDWARE /v ~MHz\"");
        // Told apart, so that the interpreter is given the console the programs it runs share.
        EXPECT_EQ(launch->image, LaunchedImage::batchInterpreter);
    }
    const auto launch = toolLaunchFor(L"C:\\tools\\reg.cmd", L"reg", L"D:\\system\\", query);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->program, L"D:\\system\\cmd.exe");
}

TEST(ToolLaunch, AnyOtherExtensionRunsNothing) {
    for (const std::wstring file :
         {L"C:\\tools\\reg.vbs", L"C:\\tools\\reg.js", L"C:\\tools\\reg.msc", L"C:\\tools.exe\\reg",
          L"C:\\tools\\reg.exe.txt"}) {
        const auto launch = toolLaunchFor(file, L"reg", system32, query);
        ASSERT_FALSE(launch.has_value());
        const std::string path(file.begin(), file.end());
        EXPECT_EQ(launch.error().message,
                  '"' + path + "\" is neither a program nor a batch file and is not run");
    }
}

TEST(ToolLaunch, RefusesWhatCannotBeRunExactly) {
    struct refusal {
        std::wstring file;
        Result<std::wstring> directory;
        std::wstring argument;
        std::string message;
    };
    const refusal cases[] = {
        {L"C:\\%PATH%\\reg.cmd", system32, L"x",
         "\"C:\\%PATH%\\reg.cmd\" is a batch file whose path holds \"%\" and is not run"},
        {L"C:\\a%b\\reg.bat", system32, L"x",
         "\"C:\\a%b\\reg.bat\" is a batch file whose path holds \"%\" and is not run"},
        {L"C:\\tools\\reg.cmd", L"", L"x", "no system directory to run \"C:\\tools\\reg.cmd\""},
        {L"C:\\tools\\reg.cmd", std::unexpected(Error("no system directory: Access denied.")), L"x",
         "no system directory: Access denied.: cannot run \"C:\\tools\\reg.cmd\""},
        {L"C:\\tools\\reg.cmd", system32, L"a%PATH%",
         "an argument for \"C:\\tools\\reg.cmd\" needs quoting"},
        {L"C:\\tools\\reg.exe", system32, L"two words",
         "an argument for \"C:\\tools\\reg.exe\" needs quoting"},
        {L"C:\\tools\\reg.exe", system32, L"",
         "an argument for \"C:\\tools\\reg.exe\" needs quoting"},
    };
    for (const auto& c : cases) {
        const std::array<std::wstring, 2> arguments = {L"query", c.argument};
        const auto launch = toolLaunchFor(c.file, L"reg", c.directory, arguments);
        ASSERT_FALSE(launch.has_value()) << c.message;
        EXPECT_EQ(launch.error().message, c.message);
    }
}

} // namespace
} // namespace chipsheet
