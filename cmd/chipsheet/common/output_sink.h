#pragma once

#include "common/error.h"

#include <functional>
#include <string_view>

namespace chipsheet {

// An output for bytes: takes one complete piece of output, written at once (a row of the
// report, a line of a message); failures to write are the sink's own.
using OutputSink = std::function<void(std::string_view)>;

// An output whose failures come back, as the platform writes to it.
struct OutputChannel {
    // Writes all of one piece, or gives the first failure with the system's code.
    std::function<Result<void>(std::string_view piece)> write;
    // Makes a file on a disk report a failure it has held back (a share may tell one only when
    // the data is flushed); empty for anything else, since a pipe's flush waits for its reader.
    std::function<Result<void>()> flush;
};

} // namespace chipsheet
