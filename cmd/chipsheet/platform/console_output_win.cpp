#include "platform/console_output_win.h"

#include "text/utf16_text.h"
#include "windows/system_message_win.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace chipsheet {

namespace {

// Both calls may write less than they are asked to (a pipe that does not wait for its reader,
// as some shells set theirs, takes what fits in its buffer): what is left is written again
// until all is written or a call fails. A pipe that took nothing is given a moment to drain.
template <typename Unit, typename Write>
Result<void> writeAll(std::basic_string_view<Unit> units, Write write) {
    // A count beyond a DWORD is written in parts.
    constexpr std::size_t largestWrite = std::size_t{1} << 30;
    while (!units.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min(units.size(), largestWrite));
        if (write(units.data(), size, written) == 0) {
            return std::unexpected(systemError(GetLastError()));
        }
        if (written == 0) {
            Sleep(1);
        }
        units.remove_prefix(std::min<std::size_t>(written, units.size()));
    }
    return {};
}

Result<void> writeToHandle(HANDLE handle, bool console, std::string_view text) {
    if (console) {
        // A console obeys control characters, so a value's ESC, BEL or BS would recolour it,
        // ring or draw over what is there; the replacement is made here, where the output is
        // known to be a console, because a file or a pipe gets the bytes unchanged. Each
        // piece of output is one row or the failure line, ending in the one line feed that
        // the program writes itself: that line feed stays, any other becomes U+FFFD.
        const std::u16string wide = consolePiece(text);
        return writeAll(std::u16string_view(wide),
                        [handle](const char16_t* units, DWORD size, DWORD& written) {
                            return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(units),
                                                 size, &written, nullptr);
                        });
    }
    return writeAll(text, [handle](const char* bytes, DWORD size, DWORD& written) {
        return WriteFile(handle, bytes, size, &written, nullptr);
    });
}

bool isHandle(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Without a handle there is nowhere to write, and nothing fails.
std::function<Result<void>(std::string_view)> writerOf(HANDLE handle) {
    if (!isHandle(handle)) {
        return [](std::string_view) -> Result<void> { return {}; };
    }
    DWORD mode = 0;
    const bool console = GetConsoleMode(handle, &mode) != 0;
    return
        [handle, console](std::string_view text) { return writeToHandle(handle, console, text); };
}

// Failures to write are ignored: these outputs are a program's messages, which have nowhere
// else to go.
OutputSink sinkOf(DWORD standardHandle) {
    return [write = writerOf(GetStdHandle(standardHandle))](std::string_view text) {
        static_cast<void>(write(text));
    };
}

} // namespace

OutputChannel standardOutputChannel() {
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    OutputChannel channel{.write = writerOf(handle), .flush = {}};
    // A console is a character device, never flushed.
    if (isHandle(handle) && GetFileType(handle) == FILE_TYPE_DISK) {
        channel.flush = [handle]() -> Result<void> {
            if (FlushFileBuffers(handle) == 0) {
                return std::unexpected(systemError(GetLastError()));
            }
            return {};
        };
    }
    return channel;
}

OutputSink standardOutputSink() {
    return sinkOf(STD_OUTPUT_HANDLE);
}

OutputSink standardErrorSink() {
    return sinkOf(STD_ERROR_HANDLE);
}

} // namespace chipsheet
