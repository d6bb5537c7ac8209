/*
 * Decides where a double-clicked dump lands: first at the requested path, then under the same file
 * name in the Desktop folder, but only when the system code says this user may not write in the
 * first folder. The saving and the folder lookup come in through DumpSaving, so these decisions
 * run without touching the system.
 */
#include "dump_command/desktop_fallback.h"

#include "dump_command/double_click.h"
#include "dump_command/dump_target.h"
#include "text/path_characters.h"
#include "text/utf16_text.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace chipsheet {

namespace {

// The system's codes, as Windows numbers them.
constexpr std::uint32_t accessDenied = 5;         // ERROR_ACCESS_DENIED
constexpr std::uint32_t writeProtected = 19;      // ERROR_WRITE_PROTECT
constexpr std::uint32_t networkAccessDenied = 65; // ERROR_NETWORK_ACCESS_DENIED

constexpr std::array notAllowedHere = {accessDenied, writeProtected, networkAccessDenied};

// A path for a message. On Windows, where paths are met, a wchar_t is a UTF-16 code unit.
std::string pathText(std::wstring_view path) {
    return utf16ToUtf8(std::u16string(path.begin(), path.end()));
}

} // namespace

bool mayNotWriteThere(std::uint32_t systemCode) {
    return std::ranges::find(notAllowedHere, systemCode) != notAllowedHere.end();
}

std::expected<std::string, std::vector<Error>> saveDoubleClickedDump(const std::wstring& path,
                                                                     const DumpSaving& saving) {
    auto saved = saving.save(path);
    if (saved) {
        return savedDumpInstructions(pathText(*saved));
    }
    const Error& refused = saved.error();
    // A failure with no system code, or with one such as a full disk, says nothing about the
    // folder's permissions, so it is reported alone.
    if (!refused.systemCode || !mayNotWriteThere(*refused.systemCode)) {
        return std::unexpected(std::vector{refused});
    }
    const auto desktop = saving.desktopFolder();
    if (!desktop) {
        return std::unexpected(
            std::vector{refused, Error::about("nor in the Desktop folder: it cannot be found: ",
                                              desktop.error())});
    }
    const std::wstring_view name = std::wstring_view(path).substr(folderOf(path).size());
    const auto onDesktop = saving.save(joinPath(*desktop, name));
    if (!onDesktop) {
        return std::unexpected(
            std::vector{refused, Error::about("nor in the Desktop folder: ", onDesktop.error())});
    }
    // The current folder's refusal is quoted, so the user learns why the Desktop was used.
    return "chipsheet-dump may not write in the folder it was started in:\n" + refused.message +
           "\nSo it saved the dump in your Desktop folder instead.\n\n" +
           savedDumpInstructions(pathText(*onDesktop));
}

} // namespace chipsheet
