#include "description/small_pattern.h"

#include <string>

namespace chipsheet {

namespace {

constexpr std::size_t unset = static_cast<std::size_t>(-1);

std::bitset<256> byteSetOf(std::string_view members) {
    std::bitset<256> set;
    for (unsigned char c : members) {
        set.set(c);
    }
    return set;
}

bool isASCIIPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Operators this engine does not implement; treating them as literals would silently match
// something other than what the pattern says.
bool isUnsupportedOperator(unsigned char c) {
    return std::string_view("*?{}[]|^$.").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::optional<smallPattern> smallPattern::compile(std::string_view pattern) {
    using op = instruction::op;
    smallPattern compiled;
    auto& program = compiled.program_;
    program.push_back(instruction::makeSave(0));

    bool groupOpen = false;
    // The byte set that a following "+" repeats; none right after "(", ")" or "+".
    std::size_t lastAtom = unset;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto c = static_cast<unsigned char>(pattern[i]);
        if (c == '(') {
            if (compiled.hasGroup_) {
                return std::nullopt;
            }
            compiled.hasGroup_ = true;
            groupOpen = true;
            program.push_back(instruction::makeSave(2));
            lastAtom = unset;
            continue;
        }
        if (c == ')') {
            if (!groupOpen) {
                return std::nullopt;
            }
            groupOpen = false;
            program.push_back(instruction::makeSave(3));
            lastAtom = unset;
            continue;
        }
        if (c == '+') {
            if (lastAtom == unset) {
                return std::nullopt;
            }
            program.push_back(instruction::makeSplit(lastAtom));
            lastAtom = unset;
            continue;
        }
        if (c >= 0x80 || isUnsupportedOperator(c)) {
            return std::nullopt;
        }

        std::bitset<256> bytes;
        if (c == '\\') {
            if (++i == pattern.size()) {
                return std::nullopt;
            }
            const auto escaped = static_cast<unsigned char>(pattern[i]);
            if (escaped == 's') {
                bytes = byteSetOf("\t\n\f\r ");
            } else if (escaped == 'd') {
                bytes = byteSetOf("0123456789");
            } else if (isASCIIPunctuation(escaped)) {
                bytes.set(escaped);
            } else {
                return std::nullopt;
            }
        } else {
            bytes.set(c);
        }
        lastAtom = program.size();
        program.push_back(instruction::makeByteSet(bytes));
    }
    if (groupOpen) {
        return std::nullopt;
    }
    program.push_back(instruction::makeSave(1));
    program.push_back(instruction::makeMatch());

    // Saves lead to the first byte set unless the pattern can match empty text.
    for (const instruction& in : program) {
        if (in.kind == op::byteSet) {
            compiled.firstBytes_ = in.bytes;
            break;
        }
        if (in.kind != op::save) {
            break;
        }
    }
    return compiled;
}

// Follows the jumps and saves from pc and queues the instructions that consume a byte or match,
// in priority order. The chain of jumps is bounded by the pattern: a split always targets a
// byte set, and at most four saves exist.
void smallPattern::addThread(threadList& list, std::size_t pc, slots captures,
                             std::size_t pos) const {
    if (list.queuedAt[pc] == pos) {
        return;
    }
    list.queuedAt[pc] = pos;
    const instruction& in = program_[pc];
    switch (in.kind) {
    case instruction::op::split:
        addThread(list, in.target, captures, pos);
        addThread(list, pc + 1, captures, pos);
        break;
    case instruction::op::save:
        captures[in.slot] = pos;
        addThread(list, pc + 1, captures, pos);
        break;
    case instruction::op::byteSet:
    case instruction::op::match:
        list.threads.push_back({pc, captures});
        break;
    }
}

// A Pike machine: all threads advance over the text together, ordered by priority, so the
// first thread to match among the survivors is the leftmost-first, greedy match.
std::optional<patternMatch> smallPattern::find(std::string_view text) const {
    threadList current{{}, std::vector<std::size_t>(program_.size(), unset)};
    threadList next{{}, std::vector<std::size_t>(program_.size(), unset)};
    std::optional<slots> found;
    const slots none{unset, unset, unset, unset};

    for (std::size_t pos = 0;; ++pos) {
        if (!found) {
            // With no thread running, go straight to the next byte that can start a match.
            if (current.threads.empty() && firstBytes_) {
                while (pos < text.size() &&
                       !(*firstBytes_)[static_cast<unsigned char>(text[pos])]) {
                    ++pos;
                }
            }
            // A later start has a lower priority than every thread already running.
            addThread(current, 0, none, pos);
        }
        if (current.threads.empty()) {
            break;
        }
        for (const thread& t : current.threads) {
            const instruction& in = program_[t.pc];
            if (in.kind == instruction::op::match) {
                found = t.captures;
                break; // threads after this one have lower priority
            }
            if (pos < text.size() && in.bytes[static_cast<unsigned char>(text[pos])]) {
                addThread(next, t.pc + 1, t.captures, pos + 1);
            }
        }
        std::swap(current, next);
        next.threads.clear();
        if (pos >= text.size()) {
            break;
        }
    }

    if (!found) {
        return std::nullopt;
    }
    const slots& s = *found;
    patternMatch match{.whole = text.substr(s[0], s[1] - s[0]), .group = std::nullopt};
    if (hasGroup_) {
        match.group = text.substr(s[2], s[3] - s[2]);
    }
    return match;
}

} // namespace chipsheet
