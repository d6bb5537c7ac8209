#include "tools/tool_system_win.h"

#include "windows/windows_system_win.h"

#include <windows.h>

#include <array>
#include <utility>

namespace chipsheet {

namespace {

// A variable defined with an empty value is not the same as one that is not defined: both
// read as zero characters, and only the error code tells them apart.
std::optional<std::wstring> environmentVariable(const std::wstring& name) {
    std::wstring value(256, L'\0');
    while (true) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::wstring();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // Too small: length is the size needed, with the terminating NUL.
        value.assign(length, L'\0');
    }
}

bool isExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

std::optional<FileIdentity> identityOf(const std::wstring& path) {
    // No access rights are needed to read the identity; sharing everything disturbs nobody.
    const OwnedHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file.get(), &info) == 0) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// A file that cannot be opened is the same as nothing: the search then refuses to run.
bool isSameFile(const std::wstring& a, const std::wstring& b) {
    const auto first = identityOf(a);
    const auto second = identityOf(b);
    return first && second && first->volume == second->volume &&
           first->indexHigh == second->indexHigh && first->indexLow == second->indexLow;
}

} // namespace

ToolSearchSystem windowsToolSearchSystem() {
    return {
        .environment = environmentVariable,
        .isFile = isExistingFile,
        .sameFile = isSameFile,
    };
}

namespace {

Error systemError(std::string_view what, DWORD code) {
    return Error(std::string(what) + ": " + systemMessage(code));
}

// One stream of the child: the read end of its pipe and what it gave, read to the end by a
// reader of its own, so that neither stream can stall the child while the other is read.
struct StreamReader {
    OwnedHandle pipe;
    std::string data;
    DWORD failure = ERROR_SUCCESS;

    // Reads until every write end is closed, which ends the stream; any other failure is kept.
    // The read end is closed at once, so that the child's writes fail rather than wait for a
    // reader.
    void readToEnd() {
        std::string chunk(65536, '\0');
        while (true) {
            DWORD got = 0;
            if (ReadFile(pipe.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got,
                         nullptr) == 0) {
                const DWORD code = GetLastError();
                if (code != ERROR_BROKEN_PIPE) {
                    failure = code;
                }
                break;
            }
            data.append(chunk.data(), got);
        }
        pipe.reset();
    }
};

// A stream read to its end on the process's thread pool; the event is set once the reader has
// returned and no longer uses the stream.
struct PooledRead {
    StreamReader& reader;
    OwnedHandle ended;
};

void CALLBACK readToEndOnPool(PTP_CALLBACK_INSTANCE instance, void* context) {
    auto* read = static_cast<PooledRead*>(context);
    read->reader.readToEnd();
    SetEventWhenCallbackReturns(instance, read->ended.get());
}

// An anonymous pipe: it has no name that another process could guess or take first. Only the
// write end, the child's, is inheritable.
bool createOutputPipe(StreamReader& reader, OwnedHandle& childEnd) {
    constexpr DWORD bufferSize = 65536;
    if (CreatePipe(reader.pipe.receive(), childEnd.receive(), nullptr, bufferSize) == 0) {
        return false;
    }
    return SetHandleInformation(childEnd.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

// The child is a console program: started by a chipsheet that has no console (a service, a
// detached process), it would be given a console of its own, with a window, for each query.
// A tool is then started without any (DETACHED_PROCESS), which it does not need, as its output
// goes to pipes. CREATE_NO_WINDOW would hide the window too, but still makes a console for
// each query: under Wine a process more per query, which doubles the time of a run. The batch
// interpreter needs that console, though: a detached interpreter has every program it runs
// (reg.exe) start in a new console of its own, and passes its standard handles, the pipes, on
// only to a program that shares its console, so the output would be lost. With a console, the
// child shares it (and with it Ctrl+C) and opens no window. Whether there is a console is
// asked by opening its screen buffer, which only a process with a console can do
// (GetConsoleWindow has no window to give for Wine's consoles without a display).
DWORD consoleFlags(LaunchedImage image) {
    const OwnedHandle screen(CreateFileW(L"CONOUT$", GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         0, nullptr));
    if (screen) {
        return 0;
    }
    return image == LaunchedImage::batchInterpreter ? CREATE_NO_WINDOW : DETACHED_PROCESS;
}

} // namespace

CapturedRun runCaptured(const ToolLaunch& launch) {
    CapturedRun run;
    StreamReader out;
    StreamReader err;
    OwnedHandle outChildEnd;
    OwnedHandle errChildEnd;
    if (!createOutputPipe(out, outChildEnd) || !createOutputPipe(err, errChildEnd)) {
        run.exitStatus = std::unexpected(systemError("creating pipes", GetLastError()));
        return run;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    OwnedHandle nullInput(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nullInput) {
        run.exitStatus = std::unexpected(systemError("opening the null device", GetLastError()));
        return run;
    }
    // Standard error is read on the thread pool while this thread reads standard output. The
    // pool starts its worker once and keeps it for the next run, where a thread of its own per
    // run would cost a thread's start and end each time (about a millisecond under Wine). The
    // reader starts before the child, so that no child runs with a stream nobody reads; when the
    // child cannot start, closing the write ends below ends both streams at once.
    PooledRead errorRead{.reader = err,
                         .ended = OwnedHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr))};
    if (!errorRead.ended ||
        TrySubmitThreadpoolCallback(readToEndOnPool, &errorRead, nullptr) == 0) {
        run.exitStatus =
            std::unexpected(systemError("starting the reader of standard error", GetLastError()));
        return run;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullInput.get();
    startup.hStdOutput = outChildEnd.get();
    startup.hStdError = errChildEnd.get();
    PROCESS_INFORMATION process{};
    std::wstring mutableCommandLine = launch.commandLine; // CreateProcessW may write into it
    const BOOL started =
        CreateProcessW(launch.program.c_str(), mutableCommandLine.data(), nullptr, nullptr, TRUE,
                       consoleFlags(launch.image), nullptr, nullptr, &startup, &process);
    const DWORD startError = started != 0 ? ERROR_SUCCESS : GetLastError();
    OwnedHandle processHandle(started != 0 ? process.hProcess : nullptr);
    OwnedHandle threadHandle(started != 0 ? process.hThread : nullptr);

    // Only the child may hold the write ends now, so the streams end when it (and anything it
    // passed them to) is gone.
    outChildEnd.reset();
    errChildEnd.reset();
    nullInput.reset();

    out.readToEnd();
    // The reader ends with its stream; until then it uses err, which lives on this stack.
    WaitForSingleObject(errorRead.ended.get(), INFINITE);
    if (!processHandle) {
        run.exitStatus =
            std::unexpected(systemError("starting " + toNarrow(launch.program), startError));
        return run;
    }
    run.output = std::move(out.data);
    run.errorOutput = std::move(err.data);
    DWORD waitError = ERROR_SUCCESS;
    if (WaitForSingleObject(processHandle.get(), INFINITE) == WAIT_FAILED) {
        waitError = GetLastError();
    }
    if (waitError != ERROR_SUCCESS) {
        run.exitStatus = std::unexpected(systemError("waiting for the child", waitError));
        return run;
    }
    for (const StreamReader* reader : {&out, &err}) {
        if (reader->failure != ERROR_SUCCESS) {
            run.exitStatus = std::unexpected(
                systemError(reader == &out ? "reading standard output" : "reading standard error",
                            reader->failure));
            return run;
        }
    }
    DWORD exitCode = 0;
    if (GetExitCodeProcess(processHandle.get(), &exitCode) == 0) {
        run.exitStatus = std::unexpected(systemError("reading the exit status", GetLastError()));
        return run;
    }
    run.exitStatus = exitCode;
    return run;
}

} // namespace chipsheet
