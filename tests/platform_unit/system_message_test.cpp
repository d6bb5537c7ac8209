#include "windows/system_message_win.h"
#include "windows/wide_text_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace chipsheet {
namespace {

// What the system itself gives for the code in US English, through the buffer it allocates,
// without the line end it adds; none where it has no such text (a system without English).
std::optional<std::wstring> formattedInEnglish(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                           FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                       reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (units == 0) {
        return std::nullopt;
    }
    std::wstring wide(text, units);
    LocalFree(text);
    if (wide.ends_with(L"\r\n")) {
        wide.resize(wide.size() - 2);
    }
    return wide;
}

// True under Wine, whose ntdll has wine_get_version; tests of Wine's own wording hold only there.
bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The program reads the text into a buffer of its own size; the system's own allocation of it
// is the reference.
TEST(SystemMessage, IsTheSystemTextWithoutItsLineEnd) {
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_SUCCESS, ERROR_INSUFFICIENT_BUFFER,
                             ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND}) {
        const auto english = formattedInEnglish(code);
        if (!english) {
            continue; // the program then takes the system's own language, not tested here
        }
        const std::string text = systemMessage(code);
        EXPECT_EQ(text, toNarrow(*english)) << code;
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text.back(), '\n') << code;
        EXPECT_NE(text.back(), '\r') << code;
    }
}

// Wine's own wording, shorter than that of Windows; each ends in CR LF as the system gives it.
TEST(SystemMessage, UnderWineIsWinesWording) {
    if (!underWine()) {
        GTEST_SKIP() << "Wine's texts";
    }
    EXPECT_EQ(systemMessage(ERROR_FILE_NOT_FOUND), "File not found.");
    EXPECT_EQ(systemMessage(ERROR_SUCCESS), "Success.");
    EXPECT_EQ(systemMessage(ERROR_INSUFFICIENT_BUFFER), "Insufficient buffer.");
}

TEST(SystemMessage, CodeWithoutTextIsNamedByNumber) {
    EXPECT_EQ(systemMessage(0x2000FFFF), "winapi error #536936447");
    EXPECT_EQ(systemMessage(0xFFFFFFFF), "winapi error #4294967295");
}

// Every failed call's error is made here, so the form is checked once: what failed, then the
// system's text, with the code kept; or the text alone, for a caller whose own caller names what
// failed. A call that failed without a code gets the program's reason, never the text of code 0,
// which is the system's word for success.
TEST(SystemError, IsWhatFailedThenTheSystemText) {
    const struct {
        Error error;
        std::string message;
        std::optional<std::uint32_t> code;
    } cases[] = {
        {systemError("opening the file", ERROR_ACCESS_DENIED),
         "opening the file: " + systemMessage(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED},
        {systemError("reading", 0x2000FFFF), "reading: winapi error #536936447", 0x2000FFFF},
        {systemError(ERROR_ACCESS_DENIED), systemMessage(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED},
        {systemError(0x2000FFFF), "winapi error #536936447", 0x2000FFFF},
        {systemError("reading", ERROR_SUCCESS), "reading: the system gave no reason", std::nullopt},
        {systemError(ERROR_SUCCESS), "the system gave no reason", std::nullopt},
        {systemError("reading", ERROR_SUCCESS, "it names nothing"), "reading: it names nothing",
         std::nullopt},
        {systemError(ERROR_SUCCESS, "it names nothing"), "it names nothing", std::nullopt},
        {systemError("reading", ERROR_ACCESS_DENIED, "it names nothing"),
         "reading: " + systemMessage(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message, c.message);
        EXPECT_EQ(c.error.systemCode, c.code) << c.message;
        EXPECT_EQ(c.error.cause, nullptr) << c.message;
    }
}

} // namespace
} // namespace chipsheet
