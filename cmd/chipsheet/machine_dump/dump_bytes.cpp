#include "machine_dump/dump_bytes.h"

#include <optional>

namespace chipsheet {

namespace {

constexpr std::string_view hexDigits = "0123456789abcdef";

std::optional<unsigned> hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return std::nullopt;
}

void appendHex(std::string& out, unsigned char byte) {
    out += hexDigits[byte >> 4U];
    out += hexDigits[byte & 0xFU];
}

std::string byteName(unsigned char byte) {
    std::string name = "0x";
    appendHex(name, byte);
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
            appendHex(out, byte);
        }
    }
    return out;
}

Result<std::string> unescapeDumpBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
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
        if (i + 3 < text.size() && text[i + 1] == 'x') {
            const auto high = hexValue(text[i + 2]);
            const auto low = hexValue(text[i + 3]);
            if (high && low) {
                out += static_cast<char>((*high << 4U) | *low);
                i += 3;
                continue;
            }
        }
        return std::unexpected(
            Error("backslash at byte " + std::to_string(i + 1) + " starts neither \\\\ nor \\xHH"));
    }
    return out;
}

std::string hexDumpBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        appendHex(out, static_cast<unsigned char>(c));
    }
    return out;
}

Result<std::string> unhexDumpBytes(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::unexpected(Error("odd number of hexadecimal digits"));
    }
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = hexValue(text[i]);
        const auto low = hexValue(text[i + 1]);
        if (!high || !low) {
            return std::unexpected(Error("not a hexadecimal digit pair: '" +
                                         escapeDumpBytes(text.substr(i, 2)) + "'"));
        }
        out += static_cast<char>((*high << 4U) | *low);
    }
    return out;
}

} // namespace chipsheet
