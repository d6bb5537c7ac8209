#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace chipsheet {

// Values by key in one array kept in key order. A dump may hold millions of message or cpuid
// lines: a node of a std::map would cost each several times the bytes of its line, here it
// costs the key and the value.
template <typename Key, typename Value> class SortedTable {
  public:
    using value_type = std::pair<Key, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    void reserve(std::size_t count) { entries_.reserve(count); }

    // The value for the key, in place of one it had. Each call moves the entries after the
    // key: it is for the few entries that one machine gives.
    void insert_or_assign(const Key& key, Value value) {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), key, keyBelow);
        if (at != entries_.end() && at->first == key) {
            at->second = std::move(value);
        } else {
            entries_.emplace(at, key, std::move(value));
        }
    }

    // For many entries in any order, as a dump's lines come: append() adds each at the end,
    // and sortAppended() then puts them all in key order at once. Until it has, find() and the
    // order of iteration are not to be relied on.
    void append(const Key& key, Value value) { entries_.emplace_back(key, std::move(value)); }

    // The keys that were appended more than once, in key order and each once; of the entries
    // of such a key one stays, which one is not said.
    std::vector<Key> sortAppended() {
        // Dumps that chipsheet-dump writes are in key order already.
        if (!std::is_sorted(entries_.begin(), entries_.end(), byKey)) {
            std::sort(entries_.begin(), entries_.end(), byKey);
        }
        std::vector<Key> repeated;
        auto next = std::adjacent_find(entries_.begin(), entries_.end(), sameKey);
        if (next == entries_.end()) {
            return repeated;
        }
        for (; next != entries_.end();
             next = std::adjacent_find(next + 1, entries_.end(), sameKey)) {
            if (repeated.empty() || repeated.back() != next->first) {
                repeated.push_back(next->first);
            }
        }
        entries_.erase(std::unique(entries_.begin(), entries_.end(), sameKey), entries_.end());
        return repeated;
    }

    // The entry of the key, or end().
    const_iterator find(const Key& key) const {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), key, keyBelow);
        return at != entries_.end() && at->first == key ? at : entries_.end();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const SortedTable&) const = default;

  private:
    static bool keyBelow(const value_type& entry, const Key& key) { return entry.first < key; }
    static bool byKey(const value_type& a, const value_type& b) { return a.first < b.first; }
    static bool sameKey(const value_type& a, const value_type& b) { return a.first == b.first; }

    std::vector<value_type> entries_;
};

} // namespace chipsheet
