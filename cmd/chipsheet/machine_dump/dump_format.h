#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The shape of every line of a dump, said once: the writer writes each line through its shape
// (dump_writer.cpp) and the reader's table of line kinds is built on the same shapes
// (dump_line_kinds.cpp), so that no kind of line is written in one shape and read in another.

namespace chipsheet {

// The first line of every dump: the format and its version.
inline constexpr std::string_view dumpFirstLine = "chipsheet-dump 1";

// A keyword and the fields after it.
struct LineShape {
    std::string_view keyword;
    // How many fields come before the byte field that ends the line, if it has one.
    std::size_t fields;
    // Whether the rest of the line after those fields is one field of escaped bytes.
    bool bytes;

    bool operator==(const LineShape&) const = default;
};

namespace dumpLine {

inline constexpr LineShape machine{"machine", 0, true};
inline constexpr LineShape note{"note", 0, true};
inline constexpr LineShape codePages{"code-pages", 3, false};
inline constexpr LineShape affinity{"affinity", 3, false};
inline constexpr LineShape processors{"processors", 1, false};
inline constexpr LineShape topologyUnavailable{"topology-unavailable", 0, true};
inline constexpr LineShape topologyCall{"topology-call", 4, false};
inline constexpr LineShape topologyBytes{"topology-bytes", 1, false};
inline constexpr LineShape message{"message", 1, true};
inline constexpr LineShape cpuid{"cpuid", 6, false};
// "reg NAME exit N" or "reg NAME not-run WHY": N is read from the byte field.
inline constexpr LineShape reg{"reg", 2, true};
inline constexpr LineShape regStdout{"reg-stdout", 1, true};
inline constexpr LineShape regStderr{"reg-stderr", 1, true};
inline constexpr LineShape report{"report", 0, true};
inline constexpr LineShape exit{"exit", 1, false};
// The last line of every dump, so that one cut short is told from a whole one.
inline constexpr LineShape end{"end", 0, false};

} // namespace dumpLine

// Every line between the first and the end line, in the order the writer writes them.
inline constexpr std::array dumpLineShapes = {
    &dumpLine::machine,      &dumpLine::note,          &dumpLine::codePages,
    &dumpLine::affinity,     &dumpLine::processors,    &dumpLine::topologyUnavailable,
    &dumpLine::topologyCall, &dumpLine::topologyBytes, &dumpLine::message,
    &dumpLine::cpuid,        &dumpLine::reg,           &dumpLine::regStdout,
    &dumpLine::regStderr,    &dumpLine::report,        &dumpLine::exit,
};

// The most fields any of them has before a byte field.
inline constexpr std::size_t mostDumpFields = [] {
    std::size_t most = 0;
    for (const LineShape* shape : dumpLineShapes) {
        most = shape->fields > most ? shape->fields : most;
    }
    return most;
}();

} // namespace chipsheet
