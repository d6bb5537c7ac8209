#pragma once

#include "machine_dump/byte_lines.h"
#include "machine_dump/sorted_table.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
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

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MessageTexts::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        Iterator() = default;
        Iterator(Starts::const_iterator at, const ByteLines* texts) : at_(at), texts_(texts) {}
        value_type operator*() const { return {at_->first, texts_->lineAt(at_->second)}; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        Starts::const_iterator at_;
        const ByteLines* texts_ = nullptr;
    };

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
    Iterator begin() const { return Iterator(starts_.begin(), &texts_); }
    Iterator end() const { return Iterator(starts_.end(), &texts_); }

    // The same codes with the same texts, however they were added.
    bool operator==(const MessageTexts& other) const;

  private:
    Starts starts_;
    ByteLines texts_;
};

} // namespace chipsheet
