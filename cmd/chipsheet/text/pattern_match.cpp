#include "text/pattern_match.h"

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace chipsheet {

namespace {

// One step of a pattern: the bytes it takes, and whether "+" lets it take a run of them.
struct Atom {
    std::bitset<256> bytes;
    bool repeated = false;
};

struct Pattern {
    std::vector<Atom> atoms;
    // The group spans atoms [groupBegin, groupEnd).
    std::size_t groupBegin = 0;
    std::size_t groupEnd = 0;
};

std::bitset<256> bytesOf(std::string_view members) {
    std::bitset<256> set;
    for (unsigned char c : members) {
        set.set(c);
    }
    return set;
}

std::optional<Pattern> compile(std::string_view text) {
    constexpr std::string_view punctuation = R"(!"#$%&'()*+,-./:;<=>?@[\]^_`{|}~)";
    // Operators, and those of other dialects, that are not literals here: taking one as a
    // literal would silently match something other than what the pattern says.
    constexpr std::string_view operators = R"(()+\*?{}[]|^$.)";
    Pattern pattern;
    bool opened = false;
    bool closed = false;
    bool repeatable = false; // right after an atom that has no "+" yet
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' && !opened) {
            opened = true;
            pattern.groupBegin = pattern.atoms.size();
            repeatable = false;
            continue;
        }
        if (c == ')' && opened && !closed) {
            closed = true;
            pattern.groupEnd = pattern.atoms.size();
            repeatable = false;
            continue;
        }
        if (c == '+' && repeatable) {
            pattern.atoms.back().repeated = true;
            repeatable = false;
            continue;
        }
        std::bitset<256> bytes;
        const char escaped = c == '\\' && i + 1 < text.size() ? text[++i] : '\0';
        if (escaped == 's') {
            bytes = bytesOf("\t\n\f\r ");
        } else if (escaped == 'd') {
            bytes = bytesOf("0123456789");
        } else if (escaped != '\0' && punctuation.find(escaped) != std::string_view::npos) {
            bytes.set(static_cast<unsigned char>(escaped));
        } else if (static_cast<unsigned char>(c) < 0x80 &&
                   operators.find(c) == std::string_view::npos) {
            bytes.set(static_cast<unsigned char>(c));
        } else {
            return std::nullopt;
        }
        pattern.atoms.push_back({bytes});
        repeatable = true;
    }
    if (!closed || pattern.groupEnd == pattern.groupBegin) {
        return std::nullopt;
    }
    return pattern;
}

} // namespace

// A Pike machine over the atoms: all candidate matches advance over the text together, in
// priority order (an earlier start first, then one more byte for a "+" before moving on), and at
// most one per atom survives at each position, the first. The first to reach the end of the
// pattern is the match a backtracking search would find.
std::string_view findGroup(std::string_view text, std::string_view patternText) {
    const auto pattern = compile(patternText);
    if (!pattern) {
        return {};
    }
    const std::vector<Atom>& atoms = pattern->atoms;
    // Waits to take the next byte with atoms[atom]; has matched when atom is atoms.size().
    struct Thread {
        std::size_t atom = 0;
        std::size_t groupBegin = 0;
        std::size_t groupEnd = 0;
    };
    const auto moveTo = [&](Thread t, std::size_t atom, std::size_t pos) {
        t.atom = atom;
        t.groupBegin = atom == pattern->groupBegin ? pos : t.groupBegin;
        t.groupEnd = atom == pattern->groupEnd ? pos : t.groupEnd;
        return t;
    };
    // The position for which a thread at each atom was last queued: the list of one position
    // never holds two, and nothing needs clearing between positions.
    std::vector<std::size_t> queuedAt(atoms.size() + 1, std::string_view::npos);
    const auto queue = [&](std::vector<Thread>& list, const Thread& t, std::size_t pos) {
        if (queuedAt[t.atom] != pos) {
            queuedAt[t.atom] = pos;
            list.push_back(t);
        }
    };
    const auto takes = [&](const Atom& a, std::size_t pos) {
        return pos < text.size() && a.bytes[static_cast<unsigned char>(text[pos])];
    };

    std::vector<Thread> current;
    std::vector<Thread> next;
    std::optional<Thread> found;
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (!found) {
            // With nothing under way, go straight to the next byte that can start a match.
            while (current.empty() && pos < text.size() && !takes(atoms[0], pos)) {
                ++pos;
            }
            queue(current, moveTo({}, 0, pos), pos);
        }
        for (const Thread& t : current) {
            if (t.atom == atoms.size()) {
                found = t;
                break; // the threads after this one rank lower
            }
            if (takes(atoms[t.atom], pos)) {
                if (atoms[t.atom].repeated) {
                    queue(next, t, pos + 1);
                }
                queue(next, moveTo(t, t.atom + 1, pos + 1), pos + 1);
            }
        }
        std::swap(current, next);
        next.clear();
        if (current.empty() && found) {
            break;
        }
    }
    return found ? text.substr(found->groupBegin, found->groupEnd - found->groupBegin)
                 : std::string_view();
}

} // namespace chipsheet
