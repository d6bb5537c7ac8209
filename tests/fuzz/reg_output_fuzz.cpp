// parseRegOutput over arbitrary tool output, checked against a plain second reading of it:
// lines split at line feeds, each split into fields at runs of white space, the first line
// with three fields or more whose first field is the name gives its fields from the third on,
// joined by single spaces. White space is tab, line feed, vertical tab, form feed, carriage
// return and space; in a line with a byte of 0x80 or above, also every character with the
// Unicode White_Space property, the line read as UTF-8 and bytes outside valid UTF-8 never
// counting.
//
// The first input byte picks the value name (one of the four the program asks for, or a name
// made of the next bytes); the rest is the output.
#include "description/reg_output.h"
#include "fuzz_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using chipsheet::fuzz::require;

// Characters with the White_Space property beyond ASCII.
bool isUnicodeWhiteSpace(char32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isASCIIWhiteSpace(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Length of the valid UTF-8 sequence at `at` and its code point, or nothing when the byte
// there does not start one.
std::optional<std::pair<std::size_t, char32_t>> decode(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1FU;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0FU;
        low = b == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = b == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07U;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return std::nullopt;
    }
    if (at + length > s.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return std::nullopt;
        }
        c = (c << 6U) | (next & 0x3FU);
    }
    return std::pair{length, c};
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    const bool ascii = std::none_of(line.begin(), line.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::vector<std::string_view> fields;
    std::size_t fieldStart = 0;
    bool inField = false;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t width = 1;
        bool space = isASCIIWhiteSpace(static_cast<unsigned char>(line[at]));
        if (!ascii && static_cast<unsigned char>(line[at]) >= 0x80) {
            if (const auto decoded = decode(line, at)) {
                width = decoded->first;
                space = isUnicodeWhiteSpace(decoded->second);
            }
        }
        if (space && inField) {
            fields.push_back(line.substr(fieldStart, at - fieldStart));
            inField = false;
        } else if (!space && !inField) {
            fieldStart = at;
            inField = true;
        }
        at += width;
    }
    if (inField) {
        fields.push_back(line.substr(fieldStart));
    }
    return fields;
}

std::optional<std::string> valueOf(std::string_view output, std::string_view name) {
    std::size_t lineStart = 0;
    while (lineStart <= output.size()) {
        const std::size_t lineEnd = std::min(output.find('\n', lineStart), output.size());
        const auto fields = fieldsOf(output.substr(lineStart, lineEnd - lineStart));
        if (fields.size() >= 3 && fields[0] == name) {
            std::string value(fields[2]);
            for (std::size_t i = 3; i < fields.size(); ++i) {
                value += ' ';
                value += fields[i];
            }
            return value;
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

constexpr std::array<std::string_view, 4> valueNames{"VendorIdentifier", "ProcessorNameString",
                                                     "Identifier", "~MHz"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view name;
    if (data[0] < valueNames.size()) {
        name = valueNames[data[0]];
    } else {
        // A name of the next bytes up to a line feed, at most 16.
        const std::size_t length = std::min({rest.find('\n'), rest.size(), std::size_t{16}});
        name = rest.substr(0, length);
        rest.remove_prefix(length);
    }
    const std::string output(rest);

    const auto parsed = chipsheet::parseRegOutput(output, name);
    const auto expected = valueOf(output, name);
    if (expected) {
        require(parsed.has_value(), "a line with the name and a value is found");
        require(*parsed == *expected, "the value is the fields after the type, single-spaced");
        require(!parsed->empty(), "a value found is never empty");
    } else {
        require(!parsed.has_value(), "without such a line the value is absent");
        require(parsed.error().message == "registry value " + std::string(name) + " not found",
                "the absence names the value");
    }
    return 0;
}
