#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// common/ holds what every other folder may use and that depends on nothing of the program:
// errors as values (Result<T>, here), so that no exception crosses a unit, the record of one run
// of a command-line tool (tool_run.h) and outputs for bytes, with or without their failures
// (output_sink.h).

namespace chipsheet {

// An error is a value: a message and, where it wraps another error, that error as its cause.
struct Error {
    std::string message;
    std::shared_ptr<const Error> cause;
    // The system's own code for the failure, where the system gave one: what a caller that acts
    // on the kind of failure decides by, since the message is the system's text in a language
    // that may vary.
    std::optional<std::uint32_t> systemCode;

    explicit Error(std::string msg) : message(std::move(msg)) {}
    Error(std::string msg, std::uint32_t code) : message(std::move(msg)), systemCode(code) {}

    // Puts the cause first and the extra text after ": ", keeping the cause reachable.
    static Error wrap(Error inner, std::string_view extra) {
        Error outer(inner.message + ": " + std::string(extra));
        outer.cause = std::make_shared<const Error>(std::move(inner));
        return outer;
    }

    // What the reason is about, in front of it, with the reason's code and itself kept: for a
    // caller that decides by the code of the error it is given.
    static Error about(std::string_view what, const Error& reason) {
        Error error(std::string(what) + reason.message);
        error.systemCode = reason.systemCode;
        error.cause = std::make_shared<const Error>(reason);
        return error;
    }
};

template <typename T> using Result = std::expected<T, Error>;

} // namespace chipsheet
