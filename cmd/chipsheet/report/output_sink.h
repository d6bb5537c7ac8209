#pragma once

#include <functional>
#include <string_view>

namespace chipsheet {

// Takes one complete piece of output, written at once; failures to write are the sink's own.
using OutputSink = std::function<void(std::string_view)>;

} // namespace chipsheet
