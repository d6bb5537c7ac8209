#include "report/checked_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace chipsheet {

namespace {

// The system's codes, as Windows numbers them. Windows gives one of the first two for a pipe
// whose reader has gone; Wine gives the third.
constexpr std::uint32_t brokenPipe = 109;       // ERROR_BROKEN_PIPE
constexpr std::uint32_t pipeClosing = 232;      // ERROR_NO_DATA
constexpr std::uint32_t pipeNotConnected = 233; // ERROR_PIPE_NOT_CONNECTED

constexpr std::array readerGoneCodes = {brokenPipe, pipeClosing, pipeNotConnected};

// Whether a failure says that the reader closed its end of the pipe early (a `more` that was
// quit): the reader had all it wanted, so that is no failure of the run.
bool readerWentAway(const Error& failure) {
    return failure.systemCode &&
           std::ranges::find(readerGoneCodes, *failure.systemCode) != readerGoneCodes.end();
}

} // namespace

CheckedOutput::CheckedOutput(OutputChannel channel) : channel_(std::move(channel)) {}

OutputSink CheckedOutput::sink() {
    return [this](std::string_view piece) { write(piece); };
}

void CheckedOutput::write(std::string_view piece) {
    if (failure_) {
        return;
    }
    if (auto written = channel_.write(piece); !written) {
        failure_ = std::move(written.error());
    }
}

Result<void> CheckedOutput::finish() {
    if (!failure_ && channel_.flush) {
        if (auto flushed = channel_.flush(); !flushed) {
            failure_ = std::move(flushed.error());
        }
    }
    if (!failure_ || readerWentAway(*failure_)) {
        return {};
    }
    return std::unexpected(Error::about("failed to write standard output: ", *failure_));
}

int finishRun(int reportStatus, CheckedOutput& output, const OutputSink& errors) {
    const auto finished = output.finish();
    if (!finished) {
        errors(finished.error().message + "\n");
        return 1;
    }
    return reportStatus;
}

} // namespace chipsheet
