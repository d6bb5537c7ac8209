#include "platform/console_output_win.h"

#include "text/utf16_text.h"

#include <windows.h>

#include <string>

namespace chipsheet {

namespace {

// Write failures (a closed pipe, a full disk) are ignored: the report has nowhere else to go.
void writeToHandle(HANDLE handle, bool console, std::string_view text) {
    if (console) {
        // A console obeys control characters, so a value's ESC, BEL or BS would recolour it,
        // ring or draw over what is there; the replacement is made here, where the output is
        // known to be a console, because a file or a pipe gets the bytes unchanged. Each
        // piece of output is one row or the failure line, ending in the one line feed that
        // the program writes itself: that line feed stays, any other becomes U+FFFD.
        const std::u16string wide = consolePiece(text);
        DWORD written = 0;
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(wide.data()),
                      static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

OutputSink sinkOf(DWORD standardHandle) {
    HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    const bool console =
        handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
    return [handle, console](std::string_view text) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            writeToHandle(handle, console, text);
        }
    };
}

} // namespace

OutputSink standardOutputSink() {
    return sinkOf(STD_OUTPUT_HANDLE);
}

OutputSink standardErrorSink() {
    return sinkOf(STD_ERROR_HANDLE);
}

} // namespace chipsheet
