#include "platform/console_output_win.h"

#include "text/utf16_text.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace chipsheet {

namespace {

// Both calls may write less than they are asked to (a pipe that does not wait for its reader,
// as some shells set theirs, takes what fits in its buffer): what is left is written again
// until all is written or a call fails. A pipe that took nothing is given a moment to drain.
// Write failures (a closed pipe, a full disk) are ignored: the report has nowhere else to go.
template <typename Unit, typename Write>
void writeAll(std::basic_string_view<Unit> units, Write write) {
    // A count beyond a DWORD is written in parts.
    constexpr std::size_t largestWrite = std::size_t{1} << 30;
    while (!units.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min(units.size(), largestWrite));
        if (write(units.data(), size, written) == 0) {
            return;
        }
        if (written == 0) {
            Sleep(1);
        }
        units.remove_prefix(std::min<std::size_t>(written, units.size()));
    }
}

void writeToHandle(HANDLE handle, bool console, std::string_view text) {
    if (console) {
        // A console obeys control characters, so a value's ESC, BEL or BS would recolour it,
        // ring or draw over what is there; the replacement is made here, where the output is
        // known to be a console, because a file or a pipe gets the bytes unchanged. Each
        // piece of output is one row or the failure line, ending in the one line feed that
        // the program writes itself: that line feed stays, any other becomes U+FFFD.
        const std::u16string wide = consolePiece(text);
        writeAll(std::u16string_view(wide),
                 [handle](const char16_t* units, DWORD size, DWORD& written) {
                     return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(units), size,
                                          &written, nullptr);
                 });
        return;
    }
    writeAll(text, [handle](const char* bytes, DWORD size, DWORD& written) {
        return WriteFile(handle, bytes, size, &written, nullptr);
    });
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
