/*
 * Keeps lines in one string as a length prefix and then the text: push_back writes the prefix,
 * readLength decodes it, and Position and lineAt use it to show a line or step past it. Views they
 * return point into buffer_ and may not outlive a push_back that grows it.
 */
#include "machine_dump/byte_lines.h"

namespace chipsheet {

namespace {

constexpr unsigned char moreBit = 0x80;
constexpr unsigned lengthBits = 7;

struct LengthPrefix {
    std::size_t length;
    std::size_t bytes; // that the prefix itself takes
};

LengthPrefix readLength(std::string_view text) {
    std::size_t length = 0;
    std::size_t at = 0;
    for (unsigned shift = 0;; shift += lengthBits) {
        const auto byte = static_cast<unsigned char>(text[at++]);
        length |= static_cast<std::size_t>(byte & ~moreBit) << shift;
        if ((byte & moreBit) == 0) {
            return {length, at};
        }
    }
}

} // namespace

std::string_view ByteLines::Position::current() const {
    const LengthPrefix prefix = readLength(rest);
    return rest.substr(prefix.bytes, prefix.length);
}

void ByteLines::Position::advance() {
    const LengthPrefix prefix = readLength(rest);
    rest.remove_prefix(prefix.bytes + prefix.length);
}

ByteLines::ByteLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        push_back(line);
    }
}

std::size_t ByteLines::bytesFor(std::size_t length) {
    std::size_t bytes = length + 1;
    for (; length >= moreBit; length >>= lengthBits) {
        ++bytes;
    }
    return bytes;
}

std::string_view ByteLines::lineAt(std::size_t start) const {
    return Position{std::string_view(buffer_).substr(start)}.current();
}

void ByteLines::push_back(std::string_view line) {
    std::size_t length = line.size();
    // Length 300 gives 0xAC (the low seven bits, 44, with the high bit set) and then 0x02;
    // readLength adds 44 and 2 shifted by 7, which is 256, to get 300 back from two bytes.
    while (length >= moreBit) {
        buffer_ += static_cast<char>((length & (moreBit - 1)) | moreBit);
        length >>= lengthBits;
    }
    buffer_ += static_cast<char>(length);
    buffer_ += line;
    ++count_;
}

} // namespace chipsheet
