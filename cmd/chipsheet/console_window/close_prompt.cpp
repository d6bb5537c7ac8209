#include "console_window/close_prompt.h"

namespace chipsheet {

void promptAndWaitForEnter(const OutputSink& console, std::FILE* input) {
    // A blank line first, so that the prompt is not read as one more row of what came before.
    console("\n");
    console("Press Enter to close this window.\n");
    for (int c = std::fgetc(input); c != EOF && c != '\n'; c = std::fgetc(input)) {
    }
}

} // namespace chipsheet
