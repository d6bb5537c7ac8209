#include "platform/console_output_win.h"

#include "platform/wide_text_win.h"

#include <windows.h>

#include <string>

namespace chipsheet {

namespace {

// Write failures (a closed pipe, a full disk) are ignored: the report has nowhere else to go.
void writeToHandle(HANDLE handle, bool console, std::string_view text) {
    if (console) {
        const std::wstring wide = toWide(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

outputSink standardOutputSink() {
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    const bool console =
        handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
    return [handle, console](std::string_view text) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            writeToHandle(handle, console, text);
        }
    };
}

} // namespace chipsheet
