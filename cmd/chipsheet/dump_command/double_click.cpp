/*
 * Builds the file name a double-clicked dump saves under from the computer name and the local
 * time, and the text shown once the dump is saved.
 */
#include "dump_command/double_click.h"

#include <string>

namespace chipsheet {

namespace {

constexpr std::wstring_view forbiddenInFileNames = L"<>:\"/\\|?*";

std::wstring fileNameSafe(std::wstring_view name) {
    if (name.empty()) {
        return L"unknown";
    }
    std::wstring safe(name);
    for (wchar_t& c : safe) {
        // Control characters and the characters Windows forbids in file names become '_', so a
        // computer name "a:b" gives "a_b".
        if (c < L' ' || forbiddenInFileNames.find(c) != std::wstring_view::npos) {
            c = L'_';
        }
    }
    return safe;
}

// The number with leading zeros up to the given width.
std::wstring padded(int value, std::size_t width) {
    std::wstring digits = std::to_wstring(value);
    // This only pads: a value wider than the width, such as year 12345, is kept whole.
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), L'0');
    }
    return digits;
}

} // namespace

std::wstring defaultDumpFileName(std::wstring_view computerName, const LocalDateTime& when) {
    // Hour, minute and second run together with no separator, so 9:05:03 becomes 090503.
    return L"chipsheet-" + fileNameSafe(computerName) + L"-" + padded(when.year, 4) + L"-" +
           padded(when.month, 2) + L"-" + padded(when.day, 2) + L"-" + padded(when.hour, 2) +
           padded(when.minute, 2) + padded(when.second, 2) + L".dump";
}

std::string savedDumpInstructions(std::string_view fullPath) {
    return "Saved what chipsheet's report is computed from on this machine in\n"
           "\n"
           "    " +
           std::string(fullPath) +
           "\n"
           "\n"
           "Attach this file to your report when chipsheet's output looks wrong.\n"
           "It is text: open it with Notepad to see all that it holds.\n";
}

} // namespace chipsheet
