#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace chipsheet {

// The byte ranges of one match: the whole match and the capture group, when the pattern has one.
struct patternMatch {
    std::string_view whole;
    std::optional<std::string_view> group;
};

// A regular expression of the small kind the registry reader needs: literal ASCII characters
// (a backslash before punctuation makes it literal), \s (tab, line feed, form feed, carriage
// return, space; no vertical tab), \d (0 to 9 only), "+" after any of these, and at most one
// capture group, which is not repeated. Anything else does not compile.
//
// Library engines were no fit: libstdc++'s std::regex counts vertical tab as \s and recurses
// once per character, so a long run of spaces overflows the stack. This one finds the leftmost
// match, greedy, in time proportional to the text length times the pattern length, with no
// recursion that grows with the text.
class smallPattern {
  public:
    static std::optional<smallPattern> compile(std::string_view pattern);

    std::optional<patternMatch> find(std::string_view text) const;
    bool hasGroup() const { return hasGroup_; }

  private:
    // Capture slots: start and end of the whole match, then of the group.
    using slots = std::array<std::size_t, 4>;

    struct instruction {
        enum class op { byteSet, split, save, match };
        op kind = op::match;
        std::bitset<256> bytes; // byteSet: the bytes it accepts
        std::size_t target = 0; // split: the preferred jump; the other is the next instruction
        std::size_t slot = 0;   // save: the slot that takes the current position

        static instruction makeByteSet(const std::bitset<256>& accepted) {
            instruction in;
            in.kind = op::byteSet;
            in.bytes = accepted;
            return in;
        }
        static instruction makeSplit(std::size_t preferred) {
            instruction in;
            in.kind = op::split;
            in.target = preferred;
            return in;
        }
        static instruction makeSave(std::size_t captureSlot) {
            instruction in;
            in.kind = op::save;
            in.slot = captureSlot;
            return in;
        }
        static instruction makeMatch() { return instruction{}; }
    };

    struct thread {
        std::size_t pc;
        slots captures;
    };

    // Threads in priority order; an instruction is queued at most once per position, which
    // the stamp of the position that queued it tells without clearing anything per step.
    struct threadList {
        std::vector<thread> threads;
        std::vector<std::size_t> queuedAt;
    };

    void addThread(threadList& list, std::size_t pc, slots captures, std::size_t pos) const;

    std::vector<instruction> program_;
    bool hasGroup_ = false;
    // The bytes that can start a match; none when the pattern can match empty text.
    std::optional<std::bitset<256>> firstBytes_;
};

} // namespace chipsheet
