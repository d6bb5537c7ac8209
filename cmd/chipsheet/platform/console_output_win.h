#pragma once

#include "report/output_sink.h"

namespace chipsheet {

// Standard output: UTF-16 through the console when it is one, the bytes unchanged otherwise.
outputSink standardOutputSink();

} // namespace chipsheet
