// readDump over arbitrary bytes. Whatever it accepts, the writer writes back to a text that
// reads to the same dump (the writer's text is a fixed point), and replay either runs the
// program to a report or a failure line, or names the dump's fault. Whatever it rejects, it
// rejects with a short "dump line N: " or "dump: " message. The same input, as a byte field, is
// escaped to printable ASCII that never ends in a space and unescapes to itself.
#include "fuzz_check.h"
#include "machine_dump/dump_bytes.h"
#include "machine_dump/machine_dump.h"
#include "machine_dump/replay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using chipsheet::fuzz::require;

// The longest message: a line number, what is wrong, and a field quoted in part.
constexpr std::size_t maxMessage = 300;

void checkEscaping(std::string_view bytes) {
    const std::string text = chipsheet::escapeDumpBytes(bytes);
    require(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
            "escaped text is printable ASCII");
    require(!text.ends_with(' '), "escaped text never ends in a space");
    const auto back = chipsheet::unescapeDumpBytes(text);
    require(back.has_value() && *back == bytes, "escaped bytes unescape to themselves");

    if (const auto read = chipsheet::unescapeDumpBytes(bytes)) {
        const auto again = chipsheet::unescapeDumpBytes(chipsheet::escapeDumpBytes(*read));
        require(again.has_value() && *again == *read, "accepted text survives a rewrite");
    }
}

void checkReplay(const chipsheet::MachineDump& dump) {
    const auto result = chipsheet::replayDump(dump);
    if (!result) {
        require(result.error().message.starts_with("dump: "), "replay faults name the dump");
        require(result.error().message.size() <= maxMessage, "replay faults are one short line");
        return;
    }
    require(result->exitStatus == 0 || result->exitStatus == 1, "exit status 0 or 1");
    require(result->output.ends_with('\n'), "output ends in a line feed");
    if (result->exitStatus == 1) {
        require(result->output.starts_with("failed to collect CPU info: "), "failure line");
    } else {
        require(result->output.starts_with("Architecture:        amd64\n"), "report");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkEscaping(input);

    const auto dump = chipsheet::readDump(input);
    if (!dump) {
        const std::string& message = dump.error().message;
        require(message.starts_with("dump line ") || message.starts_with("dump: "),
                "errors name the line or the dump");
        require(message.size() <= maxMessage, "errors quote a bad field only in part");
        return 0;
    }
    const std::string written = chipsheet::writeDump(*dump);
    const auto reread = chipsheet::readDump(written);
    require(reread.has_value(), "the writer's text reads back");
    require(chipsheet::writeDump(*reread) == written, "the writer's text is a fixed point");
    require(reread->report == dump->report && reread->notes == dump->notes &&
                reread->topologyBytes == dump->topologyBytes && reread->messages == dump->messages,
            "free texts, buffer and messages survive the round trip");
    checkReplay(*dump);
    return 0;
}
