#pragma once

#include "machine_dump/byte_lines.h"
#include "machine_dump/forward_iterator.h"
#include "machine_dump/sorted_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace chipsheet {

// The system's message texts by their codes, in code order. A dump may hold millions of
// message lines: the texts lie one after another in one buffer, and each code costs 16 bytes
// besides, for where its text starts.
class MessageTexts {
    using Starts = SortedTable<std::uint32_t, std::size_t>;

  public:
    using value_type = std::pair<std::uint32_t, std::string_view>;

  private:
    // A code's entry among the starts, and the texts that its start is in.
    struct Position {
        Starts::const_iterator at;
        const ByteLines* texts = nullptr;

        value_type current() const { return {at->first, texts->lineAt(at->second)}; }
        void advance() { ++at; }
        bool operator==(const Position& other) const { return at == other.at; }
    };

  public:
    using Iterator = ForwardIterator<Position>;

    // Room for this many texts that take this many bytes in all (ByteLines::bytesFor each).
    void reserve(std::size_t count, std::size_t bytes);

    // The text for the code, in place of one it had (whose bytes stay unused): for the few
    // texts that one machine gives.
    void insert_or_assign(std::uint32_t code, std::string_view text);

    // For many texts in any order, as SortedTable's append() and sortAppended().
    void append(std::uint32_t code, std::string_view text);
    std::vector<std::uint32_t> sortAppended() { return starts_.sortAppended(); }

    std::optional<std::string_view> find(std::uint32_t code) const;

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    Iterator begin() const { return Iterator(Position{starts_.begin(), &texts_}); }
    Iterator end() const { return Iterator(Position{starts_.end(), &texts_}); }

    // The same codes with the same texts, however they were added.
    bool operator==(const MessageTexts& other) const;

  private:
    Starts starts_;
    ByteLines texts_;
};

} // namespace chipsheet
