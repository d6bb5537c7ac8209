#pragma once

#include "common/error.h"
#include "description/processor_registry.h"
#include "machine_dump/machine_dump.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// What the reader does with each kind of line (dump_line_kinds.cpp holds the table): how it
// is read into the dump, what it adds to the sizes the first pass measures, and what makes it
// repeat an earlier line. The two passes over the text are dump_reader.cpp's.

namespace chipsheet {

// The dump as far as it has been read, and what the reading knows beyond it.
struct DumpBeingRead {
    MachineDump dump;
    // Which values a 'reg NAME' line has given the outcome of their run, by their index in
    // processorValues.
    std::array<bool, processorValues.size()> outcomeRead{};
};

// What the first pass measures before a line is read: where the dump ends, and how many bytes
// of lines each field that grows line by line collects, so that each such field is allocated
// once and never more than its lines' size.
struct DumpSizes {
    std::size_t lines = 0; // up to the 'end' line, which is the last
    std::size_t noteBytes = 0;
    std::size_t reportBytes = 0;
    std::size_t topologyBytes = 0;
    std::array<std::size_t, processorValues.size()> outputBytes{};
    std::array<std::size_t, processorValues.size()> errorOutputBytes{};
    std::size_t messages = 0;
    std::size_t messageBytes = 0; // as MessageTexts holds their texts
    std::size_t cpuidLines = 0;
};

// Keys that lines gave more than once, in order, to find the line that gave one again first.
template <typename Key> class RepeatedKeys {
  public:
    explicit RepeatedKeys(std::vector<Key> keys) : keys_(std::move(keys)), met_(keys_.size()) {}

    bool empty() const { return keys_.empty(); }

    // Whether the key is one of them and an earlier line gave it; from now on one has.
    bool repeatsEarlierLine(const Key& key) {
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (at == keys_.end() || *at != key) {
            return false;
        }
        const auto index = static_cast<std::size_t>(at - keys_.begin());
        const bool again = met_[index];
        met_[index] = true;
        return again;
    }

  private:
    std::vector<Key> keys_;
    std::vector<bool> met_;
};

// The keys of the kinds of line whose repeats are found once all lines are read: a message's
// code, and a cpuid line's leaf and subleaf, which are kept in tables sorted after reading.
struct RepeatedLines {
    RepeatedKeys<std::uint32_t> codes;
    RepeatedKeys<std::pair<std::uint32_t, std::uint32_t>> leaves;
};

// Each of these takes one line without its line end.

// Reads a line that is neither empty nor a comment into the dump.
Result<void> readLine(std::string_view line, DumpBeingRead& reading);

// Adds the line to the sizes of the fields it grows, as far as that shows without reading it;
// an empty line, a comment or a line of no known kind adds nothing. Whether it reads is for
// readLine to say.
void measureLine(std::string_view line, DumpSizes& sizes);

// The error of a line that is neither empty nor a comment and was read once already, when it
// repeats the key of an earlier one.
std::optional<Error> repeatedKey(std::string_view line, RepeatedLines& repeats);

} // namespace chipsheet
