/*
 * Turns byte strings into the text of a dump field and back, in two forms: escaped, where
 * printable ASCII stands for itself, and plain hexadecimal pairs. quoteDumpBytes builds on the
 * escaped form for messages, and both readers stop at the first byte they cannot take.
 */
#include "machine_dump/dump_bytes.h"

#include "text/hex_text.h"

#include <optional>

namespace chipsheet {

namespace {

std::string byteName(unsigned char byte) {
    std::string name = "0x";
    appendHexByte(name, byte);
    return name;
}

} // namespace

std::string escapeDumpBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\') {
            out += "\\\\";
        } else if ((byte > 0x20 && byte < 0x7F) || (byte == ' ' && i + 1 < bytes.size())) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            appendHexByte(out, byte);
        }
    }
    return out;
}

Result<std::string> unescapeDumpBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Every byte from 0x20 to 0x7E is taken as itself, so a tab or a byte of 0x80 or more
        // written raw fails.
        if (byte != '\\') {
            // A trailing space is unambiguous here, so it is taken as written.
            if (byte < 0x20 || byte > 0x7E) {
                return std::unexpected(
                    Error("byte " + byteName(byte) + " must be written as \\x escape"));
            }
            out += static_cast<char>(byte);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        // The test i + 3 < size leaves room for both digits, so a \x with fewer than two
        // characters after it falls through to the error.
        if (i + 3 < text.size() && text[i + 1] == 'x') {
            if (const auto value = hexByte(text.substr(i + 2, 2))) {
                out += static_cast<char>(*value);
                i += 3;
                continue;
            }
        }
        return std::unexpected(
            Error("backslash at byte " + std::to_string(i + 1) + " starts neither \\\\ nor \\xHH"));
    }
    return out;
}

std::string quoteDumpBytes(std::string_view bytes, std::size_t shown, char quote) {
    std::string text(1, quote);
    text += escapeDumpBytes(bytes.substr(0, shown));
    text += quote;
    // The cut counts bytes before escaping: 100 bytes with shown 40 give the first 40 escaped and
    // quoted, then "... (100 bytes)".
    if (bytes.size() > shown) {
        text += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return text;
}

std::string hexDumpBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        appendHexByte(out, static_cast<unsigned char>(c));
    }
    return out;
}

Result<std::string> unhexDumpBytes(std::string_view text) {
    // An odd count fails before any pair is read, so "abc" fails as a whole rather than at its
    // last digit.
    if (text.size() % 2 != 0) {
        return std::unexpected(Error("odd number of hexadecimal digits"));
    }
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto value = hexByte(text.substr(i, 2));
        if (!value) {
            return std::unexpected(
                Error("not a hexadecimal digit pair: " + quoteDumpBytes(text.substr(i, 2))));
        }
        out += static_cast<char>(*value);
    }
    return out;
}

} // namespace chipsheet
