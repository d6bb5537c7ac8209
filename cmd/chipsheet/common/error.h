#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// common/ holds what every other folder may use and that depends on nothing of the program:
// errors as values (Result<T>, here), so that no exception crosses a unit, the record of one run
// of a command-line tool (tool_run.h) and an output for bytes (output_sink.h).

namespace chipsheet {

// An error is a value: a message and, where it wraps another error, that error as its cause.
struct Error {
    std::string message;
    std::shared_ptr<const Error> cause;

    explicit Error(std::string msg) : message(std::move(msg)) {}

    // Puts the cause first and the extra text after ": ", keeping the cause reachable.
    static Error wrap(Error inner, std::string_view extra) {
        Error outer(inner.message + ": " + std::string(extra));
        outer.cause = std::make_shared<const Error>(std::move(inner));
        return outer;
    }
};

template <typename T> using Result = std::expected<T, Error>;

} // namespace chipsheet
