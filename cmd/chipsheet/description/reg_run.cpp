/*
 * Turns a finished run of the registry tool into the value's text, or an error wrapped with its
 * trimmed standard error.
 */
#include "description/reg_run.h"

#include "description/reg_output.h"
#include "description/white_space.h"

namespace chipsheet {

Result<std::string> interpretRegRun(const regRun& run, std::string_view name) {
    const std::string errorText(trimWhiteSpace(run.errorOutput));
    // A run with no exit status fails before any status is read.
    if (!run.exitStatus) {
        return std::unexpected(Error::wrap(run.exitStatus.error(), errorText));
    }
    // For example, status 1 gives "exit status 1", wrapped with the tool's standard error.
    if (*run.exitStatus != 0) {
        return std::unexpected(
            Error::wrap(Error("exit status " + std::to_string(*run.exitStatus)), errorText));
    }
    return parseRegOutput(run.output, name);
}

} // namespace chipsheet
