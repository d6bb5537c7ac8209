#pragma once

#include "common/output_sink.h"

namespace chipsheet {

// Standard output: UTF-16 through the console when it is one, with what the console would
// obey replaced (see consolePiece) but the line feed that ends each piece kept; the bytes
// unchanged otherwise.
OutputSink standardOutputSink();

// Standard error, written the same way.
OutputSink standardErrorSink();

} // namespace chipsheet
