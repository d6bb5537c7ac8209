/*
 * Gives the lookup's text for a code, or a numbered fallback when there is none.
 */
#include "text/error_code_text.h"

namespace chipsheet {

std::string errorCodeText(std::uint32_t code, const MessageLookup& lookup) {
    if (auto text = lookup(code)) {
        return std::move(*text);
    }
    return "winapi error #" + std::to_string(code);
}

} // namespace chipsheet
