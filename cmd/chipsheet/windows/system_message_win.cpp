/*
 * Turns a Windows error code into readable text. formatSystemMessage asks the system for its text
 * in one language, and systemMessageText tries US English first, then the system's preferred
 * language, before trimming the line end and converting to UTF-8. systemMessage hands the code and
 * that lookup to errorCodeText for the fallback wording. systemError builds an Error that keeps
 * the code; a code of 0 carries the caller's reason and no code.
 */
#include "windows/system_message_win.h"

#include "text/error_code_text.h"
#include "text/utf16_text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace chipsheet {

namespace {

constexpr DWORD usEnglish = 0x0409;
constexpr DWORD systemPreferred = 0;
constexpr DWORD messageUnits = 300;

std::optional<std::u16string> formatSystemMessage(std::uint32_t code, DWORD language) {
    // A message longer than 300 UTF-16 units gets no text in this language.
    std::array<wchar_t, messageUnits> buffer{};
    // Insert sequences stay as they stand: there are no arguments to put in.
    const DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD units =
        FormatMessageW(flags, nullptr, code, language, buffer.data(), messageUnits, nullptr);
    if (units == 0) {
        return std::nullopt;
    }
    // The min keeps the copy inside the buffer even if the reported count were larger.
    return std::u16string(buffer.begin(), buffer.begin() + std::min(units, messageUnits));
}

} // namespace

std::optional<std::string> systemMessageText(std::uint32_t code) {
    auto text = formatSystemMessage(code, usEnglish);
    if (!text) {
        text = formatSystemMessage(code, systemPreferred);
    }
    if (!text) {
        return std::nullopt;
    }
    return utf16ToUtf8(trimTrailingLineEnds(*text));
}

std::string systemMessage(std::uint32_t code) {
    return errorCodeText(code, systemMessageText);
}

Error systemError(std::string_view what, std::uint32_t code, std::string_view ownReason) {
    // The prefix is added after the zero check, so systemError("opening", 0) reads "opening: the
    // system gave no reason", with no code kept.
    Error error = systemError(code, ownReason);
    error.message = std::string(what) + ": " + error.message;
    return error;
}

Error systemError(std::uint32_t code, std::string_view ownReason) {
    if (code == 0) {
        return Error(std::string(ownReason));
    }
    return Error(systemMessage(code), code);
}

} // namespace chipsheet
