#pragma once

#include "common/output_sink.h"

#include <cstdio>

namespace chipsheet {

// Says on the console that the window waits for Enter, then reads input until a line is typed
// or input ends, so that a closed input never keeps the program. Each line is written as a
// piece of its own, since a console sink keeps only the line feed that ends a piece.
void promptAndWaitForEnter(const OutputSink& console, std::FILE* input);

} // namespace chipsheet
