#pragma once

#include <functional>
#include <string_view>

namespace chipsheet {

// An output for bytes: takes one complete piece of output, written at once (a row of the
// report, a line of a message); failures to write are the sink's own.
using OutputSink = std::function<void(std::string_view)>;

} // namespace chipsheet
