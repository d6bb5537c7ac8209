#pragma once

#include "machine_dump/forward_iterator.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace chipsheet {

// Byte strings kept one after another in one buffer, each after its length (seven bits to a
// byte, low bits first, the high bit set on all but the last). A dump may hold millions of
// short note or report lines; as strings of their own each would cost its 32 bytes and more,
// here it costs one byte more than its text.
class ByteLines {
    // Where a line starts: the buffer from there to its end.
    struct Position {
        std::string_view rest;

        std::string_view current() const;
        void advance();
        bool operator==(const Position& other) const { return rest.data() == other.rest.data(); }
    };

  public:
    using Iterator = ForwardIterator<Position>;

    ByteLines() = default;
    ByteLines(std::initializer_list<std::string_view> lines);

    // Room for lines whose texts and lengths take this many bytes in all.
    void reserve(std::size_t bytes) { buffer_.reserve(bytes); }
    void push_back(std::string_view line);
    void emplace_back(std::string_view line) { push_back(line); }

    // What a line of this length takes here, with its length.
    static std::size_t bytesFor(std::size_t length);
    // The bytes the lines take: where the next line pushed will start.
    std::size_t bytes() const { return buffer_.size(); }
    // The line that starts at this byte.
    std::string_view lineAt(std::size_t start) const;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Iterator begin() const { return Iterator(Position{buffer_}); }
    Iterator end() const {
        return Iterator(Position{std::string_view(buffer_.data() + buffer_.size(), 0)});
    }

    bool operator==(const ByteLines&) const = default;

  private:
    std::string buffer_;
    std::size_t count_ = 0;
};

} // namespace chipsheet
