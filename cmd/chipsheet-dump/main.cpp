#include "console_window/close_prompt.h"
#include "console_window/explorer_start_win.h"
#include "description/processor_registry.h"
#include "description/topology_calls.h"
#include "dump_command/double_click.h"
#include "dump_command/dump_arguments.h"
#include "machine_dump/machine_dump.h"
#include "machine_dump/replay.h"
#include "platform/console_output_win.h"
#include "platform/logical_cpus_win.h"
#include "platform/registry_win.h"
#include "platform/topology_win.h"
#include "platform/whole_file_win.h"
#include "probe/cpuid_amd64.h"
#include "windows/windows_system_win.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <span>
#include <string>

namespace chipsheet {

namespace {

// The leaves the probe may ask for, recorded whatever the processor reports as its highest.
constexpr std::array<std::uint32_t, 6> recordedLeaves = {
    0x0, 0x1, 0x7, 0x40000000, 0x80000000, 0x80000001,
};

// Runs the program's two topology calls through a recorder: each call's answer, the buffer
// the second one left, and the message of each code the report would show.
void recordTopology(MachineDump& dump) {
    auto query = findTopologyQuery();
    if (!query) {
        dump.topologyUnavailable = query.error().message;
        return;
    }
    const TopologyCall live = topologyCallOf(*query);
    std::size_t made = 0;
    const TopologyCall recorder = [&](std::uint8_t* buffer, std::uint32_t& length) {
        const std::uint32_t size = length;
        const TopologyCallResult answer = live(buffer, length);
        if (made < dump.topologyCalls.size()) {
            dump.topologyCalls[made] =
                RecordedTopologyCall{answer.succeeded, length, answer.lastError};
        }
        if (made == 1 && buffer != nullptr) {
            dump.topologyBytes = std::string(reinterpret_cast<const char*>(buffer), size);
        }
        ++made;
        return answer;
    };
    const MessageLookup messages = [&dump](std::uint32_t code) {
        auto text = systemMessageText(code);
        if (text) {
            dump.messages.insert_or_assign(code, *text);
        }
        return text;
    };
    cpuInfo scratch;
    static_cast<void>(fillTopologyFromCalls(recorder, messages, scratch));
}

// The processor's brand string from CPUID, without its padding; empty when it has none.
std::string processorBrand() {
    if (cpuid(0x80000000, 0).EAX < 0x80000004) {
        return {};
    }
    std::string brand;
    for (std::uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
        const CPUIDWords words = cpuid(leaf, 0);
        for (std::uint32_t word : {words.EAX, words.EBX, words.ECX, words.EDX}) {
            for (int byte = 0; byte < 4; ++byte) {
                brand += static_cast<char>((word >> (8 * byte)) & 0xFFU);
            }
        }
    }
    brand = brand.substr(0, brand.find('\0'));
    const auto first = brand.find_first_not_of(' ');
    const auto last = brand.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : brand.substr(first, last - first + 1);
}

// The version the system itself reports: RtlGetVersion is not steered by the manifest.
std::string windowsVersion() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto query = findSystemFunction<RtlGetVersionFunction>("ntdll.dll", "RtlGetVersion");
    if (!query) {
        return "Windows (version unknown)";
    }
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if ((*query)(&version) != 0) {
        return "Windows (version unknown)";
    }
    return "Windows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + " build " +
           std::to_string(version.dwBuildNumber);
}

} // namespace

// Records on this machine everything one report is computed from, through the same lookups,
// calls, search and runner as the program, and the report and exit status the program
// computes from that record.
MachineDump recordMachine(const std::string& toolVersion) {
    MachineDump dump;
    const std::string brand = processorBrand();
    dump.machine =
        (brand.empty() ? std::string("unknown processor") : brand) + ", " + windowsVersion();
    dump.notes.push_back("recorded by chipsheet-dump " + toolVersion);

    dump.affinity = readProcessAffinity();
    dump.processors = numberOfProcessors();
    recordTopology(dump);
    for (std::uint32_t leaf : recordedLeaves) {
        dump.cpuid.insert_or_assign({leaf, 0}, cpuid(leaf, 0));
    }
    // A run whose streams or status could not be read to the end has no exit status: it is
    // recorded as not run, with the runner's reason, and with the bytes read until then.
    const auto runReg = cpuRegistryRuns();
    for (const ProcessorValue& value : processorValues) {
        RegRun run = runReg(value.name);
        dump.reg[value.name] = RecordedRegRun{.outcome = std::move(run.exitStatus),
                                              .output = std::move(run.output),
                                              .errorOutput = std::move(run.errorOutput)};
    }

    // What the program computes from exactly this record, so that the dump is a test case.
    if (auto result = replayDump(dump)) {
        dump.notes.push_back("the report and exit lines are what this version computes from "
                             "the lines above; check them before taking the file as a test");
        for (const std::string_view line : reportLines(result->output)) {
            dump.report.emplace_back(line);
        }
        dump.exitStatus = static_cast<std::uint32_t>(result->exitStatus);
    } else {
        dump.notes.push_back("no report: " + result.error().message);
    }
    return dump;
}

} // namespace chipsheet

namespace chipsheet {

namespace {

// Line by line, since a console sink keeps only the line feed that ends a piece.
void writeLines(const OutputSink& sink, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        sink(text.substr(0, length));
        text.remove_prefix(length);
    }
}

std::wstring computerName() {
    std::array<wchar_t, MAX_COMPUTERNAME_LENGTH + 1> name{};
    DWORD length = static_cast<DWORD>(name.size());
    if (GetComputerNameW(name.data(), &length) == 0) {
        return {};
    }
    return std::wstring(name.data(), length);
}

LocalDateTime localNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Records this machine and saves the dump to the file that path names; the full path saved,
// or why nothing was, naming the path as the user gave it.
Result<std::wstring> saveDump(const std::wstring& path) {
    const auto refused = [&path](const Error& reason) {
        return std::unexpected(Error("cannot write " + toNarrow(path) + ": " + reason.message));
    };
    auto target = diskFileTarget(path);
    if (!target) {
        return refused(target.error());
    }
    const std::string text = writeDump(recordMachine(CHIPSHEET_VERSION));
    if (auto written = writeWholeFile(*target, text); !written) {
        return refused(written.error());
    }
    return target;
}

void sayWhyNotSaved(const Error& error) {
    writeLines(standardErrorSink(), "chipsheet-dump: " + error.message + "\n");
}

int saveNamedFile(const std::wstring& path) {
    auto saved = saveDump(path);
    if (!saved) {
        sayWhyNotSaved(saved.error());
        return 1;
    }
    return 0;
}

// Started from Explorer: the window closes when the program ends, so everything the user needs
// is said before it waits for Enter, failure included.
int saveBesideUser() {
    const std::wstring name = defaultDumpFileName(computerName(), localNow());
    // The full path, so that the user is told where to look whatever happens.
    const auto fullPath = diskFileTarget(name);
    auto saved = saveDump(fullPath ? *fullPath : name);
    if (saved) {
        writeLines(standardOutputSink(), savedDumpInstructions(toNarrow(*saved)));
    } else {
        sayWhyNotSaved(saved.error());
    }
    promptAndWaitForEnter(standardOutputSink(), stdin);
    return saved ? 0 : 1;
}

int usageError(const DumpRequest& request) {
    std::string problem;
    switch (request.problem) {
    case UsageProblem::unknownOption:
        problem = "chipsheet-dump: unknown option " + toNarrow(request.argument) + "\n";
        break;
    case UsageProblem::tooManyArguments:
        problem = "chipsheet-dump: one FILE only\n";
        break;
    case UsageProblem::missingFile:
    case UsageProblem::none:
        break;
    }
    writeLines(standardErrorSink(), problem + std::string(dumpUsageLine));
    return 2;
}

} // namespace

} // namespace chipsheet

// Writes the dump of this machine to FILE, in binary, so that no shell re-encodes it. The
// arguments arrive in UTF-16, so any file name the system allows can be given.
int wmain(int argc, wchar_t** argv) {
    using namespace chipsheet;
    const std::span<const wchar_t* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    const DumpRequest request =
        classifyDumpArguments(arguments, arguments.empty() && explorerStart().fromExplorer);
    switch (request.action) {
    case DumpAction::showUsage:
        writeLines(standardOutputSink(),
                   std::string(dumpUsageLine) + std::string(dumpUsageDetails));
        return 0;
    case DumpAction::showVersion:
        writeLines(standardOutputSink(), "chipsheet-dump " CHIPSHEET_VERSION "\n");
        return 0;
    case DumpAction::usageError:
        return usageError(request);
    case DumpAction::writeNamedFile:
        return saveNamedFile(std::wstring(request.argument));
    case DumpAction::writeBesideUser:
        return saveBesideUser();
    }
    return 2;
}
