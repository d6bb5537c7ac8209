#include "check_lines.h"

#include <algorithm>
#include <cstddef>

namespace crosscheck {

namespace {

std::string_view verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::same:
        return "same";
    case Verdict::differs:
        return "differs";
    case Verdict::knownDifference:
        return "known difference";
    case Verdict::informationSame:
        return "same (information only)";
    case Verdict::informationDiffers:
        return "not the same (information only)";
    case Verdict::skipped:
        return "skipped";
    }
    return "?";
}

std::size_t countOf(const std::vector<CheckLine>& lines, Verdict verdict) {
    return static_cast<std::size_t>(std::ranges::count(lines, verdict, &CheckLine::verdict));
}

} // namespace

std::string shownValue(const std::optional<std::string>& value) {
    if (!value) {
        return "no row";
    }
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string shown = "\"";
    for (const char c : *value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += hex[byte >> 4U];
            shown += hex[byte & 0xFU];
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

std::string formatLine(const CheckLine& line) {
    std::string text = line.row + ": ";
    if (line.verdict == Verdict::skipped) {
        text += line.source + ": skipped";
    } else {
        text += line.reported + "; " + line.source + ": " + line.expected + "; ";
        text += verdictText(line.verdict);
    }
    if (!line.note.empty()) {
        text += " (" + line.note + ")";
    }
    return text;
}

std::string summaryLine(const std::vector<CheckLine>& lines) {
    std::vector<std::string> differing;
    for (const CheckLine& line : lines) {
        if (line.verdict == Verdict::differs &&
            std::ranges::find(differing, line.row) == differing.end()) {
            differing.push_back(line.row);
        }
    }
    std::string text =
        std::to_string(countOf(lines, Verdict::same)) + " same, " +
        std::to_string(countOf(lines, Verdict::differs)) + " differ, " +
        std::to_string(countOf(lines, Verdict::knownDifference)) + " known differences, " +
        std::to_string(countOf(lines, Verdict::informationSame) +
                       countOf(lines, Verdict::informationDiffers)) +
        " for information, " + std::to_string(countOf(lines, Verdict::skipped)) + " skipped; ";
    if (differing.empty()) {
        return text + "no row differs";
    }
    text += "rows that differ:";
    for (std::size_t i = 0; i < differing.size(); ++i) {
        text += (i == 0 ? " " : ", ") + differing[i];
    }
    return text;
}

int exitStatus(const std::vector<CheckLine>& lines) {
    return countOf(lines, Verdict::differs) > 0 ? 1 : 0;
}

} // namespace crosscheck
