// parseIdentifier and extractRegex over arbitrary input. The first byte picks one of three
// checks:
// - identifier text: family, model and stepping are the digits after the leftmost
//   "Family", "Model" and "Stepping" that is followed by white space (tab, line feed, form
//   feed, carriage return, space; not vertical tab) and a digit, each empty where there is none;
// - a pattern built from the documented forms (literals, an escaped punctuation character, \s,
//   \d, "+" after any of them, one capture group) against a short text: the group is the one
//   a plain backtracking matcher finds, leftmost and greedy;
// - an arbitrary pattern against arbitrary text: the call ends, and what it returns is a piece
//   of the text.
#include "description/processor_registry.h"
#include "fuzz_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using chipsheet::fuzz::require;

struct byteReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    std::uint8_t next() { return pos < size ? data[pos++] : 0; }
    std::string_view rest() const {
        return {reinterpret_cast<const char*>(data + pos), size - pos};
    }
};

bool isPatternSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of the leftmost "<word>\s+(\d+)".
std::string digitsAfter(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        std::size_t pos = at + word.size();
        const std::size_t spaceStart = pos;
        while (pos < text.size() && isPatternSpace(text[pos])) {
            ++pos;
        }
        const std::size_t digitStart = pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
        }
        if (digitStart > spaceStart && pos > digitStart) {
            return std::string(text.substr(digitStart, pos - digitStart));
        }
    }
    return {};
}

void checkIdentifier(std::string_view text) {
    const auto parts = chipsheet::parseIdentifier(std::string(text));
    require(parts.family == digitsAfter(text, "Family"), "family digits");
    require(parts.model == digitsAfter(text, "Model"), "model digits");
    require(parts.stepping == digitsAfter(text, "Stepping"), "stepping digits");
}

// One atom of a generated pattern: the bytes it takes, and whether "+" repeats it.
struct atom {
    std::string_view spelling;
    bool (*accepts)(char);
    bool repeated;
};

constexpr std::array<atom, 7> atomKinds{{
    {"a", [](char c) { return c == 'a'; }, false},
    {"F", [](char c) { return c == 'F'; }, false},
    {"1", [](char c) { return c == '1'; }, false},
    {" ", [](char c) { return c == ' '; }, false},
    {"\\.", [](char c) { return c == '.'; }, false},
    {"\\s", isPatternSpace, false},
    {"\\d", isDigit, false},
}};

// A plain backtracking matcher for sequences of atoms, trying the longest repetition first:
// the leftmost-first, greedy match that a regular-expression search must find.
class backtracker {
  public:
    backtracker(const std::vector<atom>& atoms, std::string_view text)
        : atoms_(atoms), text_(text), startOf_(atoms.size() + 1),
          failed_((atoms.size() + 1) * (text.size() + 1), false) {}

    // Start of each atom, and the end of the match as the last entry, of the leftmost match.
    std::optional<std::vector<std::size_t>> search() {
        for (std::size_t start = 0; start <= text_.size(); ++start) {
            if (matchFrom(0, start)) {
                return startOf_;
            }
        }
        return std::nullopt;
    }

  private:
    bool matchFrom(std::size_t index, std::size_t pos) {
        startOf_[index] = pos;
        if (index == atoms_.size()) {
            return true;
        }
        const std::size_t state = index * (text_.size() + 1) + pos;
        if (failed_[state]) {
            return false;
        }
        const atom& a = atoms_[index];
        std::size_t run = 0;
        while (pos + run < text_.size() && a.accepts(text_[pos + run]) &&
               (a.repeated || run == 0)) {
            ++run;
        }
        for (; run > 0; --run) {
            if (matchFrom(index + 1, pos + run)) {
                return true;
            }
        }
        failed_[state] = true;
        return false;
    }

    const std::vector<atom>& atoms_;
    std::string_view text_;
    std::vector<std::size_t> startOf_;
    std::vector<bool> failed_;
};

void checkGeneratedPattern(byteReader& input) {
    const std::size_t count = 1 + input.next() % 6;
    const std::size_t groupStart = input.next() % count;
    const std::size_t groupEnd = groupStart + 1 + input.next() % (count - groupStart);
    std::vector<atom> atoms;
    std::string pattern;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t choice = input.next();
        atom a = atomKinds[choice % atomKinds.size()];
        a.repeated = (choice & 0x80U) != 0;
        atoms.push_back(a);
        pattern += i == groupStart ? "(" : "";
        pattern += a.spelling;
        pattern += a.repeated ? "+" : "";
        pattern += i + 1 == groupEnd ? ")" : "";
    }
    // Texts of the characters the atoms name, and a vertical tab, which \s must not take.
    constexpr std::string_view alphabet = "aF1 .\t\n\v2x";
    std::string text;
    for (char c : input.rest().substr(0, 64)) {
        text += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
    }

    const auto match = backtracker(atoms, text).search();
    const std::string expected =
        match ? text.substr((*match)[groupStart], (*match)[groupEnd] - (*match)[groupStart])
              : std::string();
    require(chipsheet::extractRegex(text, pattern) == expected,
            "the group of the leftmost greedy match");
}

void checkArbitraryPattern(byteReader& input) {
    const std::string_view rest = input.rest();
    const std::size_t split = rest.find('\0');
    const std::string pattern(rest.substr(0, split));
    const std::string text(split == std::string_view::npos ? std::string_view()
                                                           : rest.substr(split + 1));
    const std::string group = chipsheet::extractRegex(text, pattern);
    require(group.empty() || text.find(group) != std::string::npos, "the group is in the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    byteReader input{data, size};
    switch (input.next() % 3) {
    case 0:
        checkIdentifier(input.rest());
        break;
    case 1:
        checkGeneratedPattern(input);
        break;
    default:
        checkArbitraryPattern(input);
        break;
    }
    return 0;
}
