#pragma once

#include "common/error.h"
#include "common/output_sink.h"

#include <optional>
#include <string_view>

namespace chipsheet {

// Standard output that keeps its first failure: nothing more is written after one, and the run
// learns of it at the end.
class CheckedOutput {
  public:
    explicit CheckedOutput(OutputChannel channel);
    // The sink refers to this output.
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // Writes through the channel, as long as nothing has failed.
    OutputSink sink();

    // After the last piece: flushes a file on a disk when every piece was written, and gives
    // the failure that the run reports, with the system's code; none when all was written or
    // the reader went away.
    Result<void> finish();

  private:
    void write(std::string_view piece);

    OutputChannel channel_;
    std::optional<Error> failure_;
};

// The exit status of a run whose report ended with reportStatus: once the output is finished,
// a failure to write it is said on errors, in one line, and makes the status 1.
int finishRun(int reportStatus, CheckedOutput& output, const OutputSink& errors);

} // namespace chipsheet
