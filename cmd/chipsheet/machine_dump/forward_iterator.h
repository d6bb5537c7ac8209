#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace chipsheet {

// The forward iterator of a holder of many lines, over a position of its own that gives the
// element there (current()), moves to the next (advance()) and tells whether two positions are
// the same (==). Holders differ only in their positions.
template <typename Position> class ForwardIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = decltype(std::declval<const Position&>().current());
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    ForwardIterator() = default;
    explicit ForwardIterator(Position position) : position_(std::move(position)) {}

    reference operator*() const { return position_.current(); }
    ForwardIterator& operator++() {
        position_.advance();
        return *this;
    }
    ForwardIterator operator++(int) {
        ForwardIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ForwardIterator&) const = default;

  private:
    Position position_{};
};

} // namespace chipsheet
