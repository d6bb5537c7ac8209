#pragma once

#include "common/output_sink.h"

namespace chipsheet {

// Standard output: UTF-16 through the console when it is one, with what the console would
// obey replaced (see consolePiece) but the line feed that ends each piece kept; the bytes
// unchanged otherwise. Each failure to write comes back with the system's code, and a file on
// a disk is flushed at the end.
OutputChannel standardOutputChannel();

// Standard output written the same way, its failures ignored.
OutputSink standardOutputSink();

// Standard error, written the same way, its failures ignored.
OutputSink standardErrorSink();

} // namespace chipsheet
