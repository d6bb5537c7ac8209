/*
 * Keeps message texts by code: each text is appended to one shared byte buffer, and a sorted table
 * maps its code to the offset where that text starts, which find() reads back.
 */
#include "machine_dump/message_texts.h"

#include <algorithm>

namespace chipsheet {

void MessageTexts::reserve(std::size_t count, std::size_t bytes) {
    starts_.reserve(count);
    texts_.reserve(bytes);
}

void MessageTexts::insert_or_assign(std::uint32_t code, std::string_view text) {
    // The buffer's size is taken before the push, so it is where this text begins.
    starts_.insert_or_assign(code, texts_.bytes());
    texts_.push_back(text);
}

void MessageTexts::append(std::uint32_t code, std::string_view text) {
    starts_.append(code, texts_.bytes());
    texts_.push_back(text);
}

std::optional<std::string_view> MessageTexts::find(std::uint32_t code) const {
    const auto at = starts_.find(code);
    if (at == starts_.end()) {
        return std::nullopt;
    }
    return texts_.lineAt(at->second);
}

bool MessageTexts::operator==(const MessageTexts& other) const {
    // Compares the pairs in code order, not the buffers, so bytes left by replaced texts or a
    // different order of adding make no difference.
    return std::equal(begin(), end(), other.begin(), other.end());
}

} // namespace chipsheet
