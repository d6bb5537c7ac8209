#include "tools/tool_system_win.h"

#include "windows/windows_system_win.h"

#include <windows.h>

#include <array>
#include <ntsecapi.h>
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

// One stream of the child: the read end of its pipe, the read in flight on it, and what it
// gave. Both streams are read with overlapped I/O from the calling thread: a read is always
// pending on each until its stream ends, so neither can stall the child, and no thread is
// started. (Under Wine each extra thread costs milliseconds to start and end, several per run
// of the tool.)
struct StreamReader {
    OwnedHandle pipe;
    OwnedHandle readDone;
    OVERLAPPED pending{};
    std::string chunk = std::string(65536, '\0');
    std::string data;
    bool open = false;
    DWORD failure = ERROR_SUCCESS;

    // Takes what a read gave and starts the next one, until one is left in flight or the
    // stream is over.
    void readUntilPending() {
        while (true) {
            pending = OVERLAPPED{};
            pending.hEvent = readDone.get();
            DWORD got = 0;
            if (ReadFile(pipe.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got,
                         &pending) != 0) {
                data.append(chunk.data(), got);
                continue;
            }
            const DWORD code = GetLastError();
            if (code != ERROR_IO_PENDING) {
                closeStream(code);
            }
            return;
        }
    }

    // The read in flight has completed (its event is set).
    void takeCompletedRead() {
        DWORD got = 0;
        if (GetOverlappedResult(pipe.get(), &pending, &got, FALSE) == 0) {
            closeStream(GetLastError());
            return;
        }
        data.append(chunk.data(), got);
        readUntilPending();
    }

    // Every write end is closed: the stream has ended. Any other code is a failure, and the
    // read end is closed so that the child's writes fail rather than wait for a reader.
    void closeStream(DWORD code) {
        open = false;
        if (code != ERROR_BROKEN_PIPE) {
            failure = code;
        }
        pipe.reset();
    }
};

// A name for a pipe that no other process can guess, from 128 bits of the system's random
// number generator. Another process that held the name first could otherwise take the pipe's
// place and make every run fail. RtlGenRandom is advapi32's SystemFunction036, the generator
// that Windows and Wine both give without setting up a cryptography provider.
bool randomPipeName(std::wstring& name) {
    std::array<unsigned char, 16> bytes{};
    if (RtlGenRandom(bytes.data(), static_cast<ULONG>(bytes.size())) == FALSE) {
        return false;
    }
    name = L"\\\\.\\pipe\\chipsheet-";
    for (const unsigned char b : bytes) {
        name += L"0123456789abcdef"[b >> 4];
        name += L"0123456789abcdef"[b & 0xFU];
    }
    return true;
}

// A pipe whose write end the child inherits and whose read end stays with this process and
// can be read with overlapped I/O, which the anonymous pipes of CreatePipe cannot. The pipe
// has one instance, made by this process (FILE_FLAG_FIRST_PIPE_INSTANCE), reachable from this
// machine only, and this process connects to it at once: when anything else holds the name or
// got in first, the pipe is dropped and another name is tried.
bool createOutputPipe(StreamReader& reader, OwnedHandle& childEnd) {
    *reader.readDone.receive() = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!reader.readDone) {
        return false;
    }
    constexpr int attempts = 4;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::wstring name;
        if (!randomPipeName(name)) {
            return false;
        }
        const HANDLE readEnd = CreateNamedPipeW(
            name.c_str(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
            65536, 0, nullptr);
        if (readEnd == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_ACCESS_DENIED || code == ERROR_PIPE_BUSY) {
                continue; // the name is taken
            }
            return false;
        }
        *reader.pipe.receive() = readEnd;
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE writeEnd =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
        if (writeEnd == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_PIPE_BUSY) {
                reader.pipe.reset(); // someone else connected first
                continue;
            }
            return false;
        }
        *childEnd.receive() = writeEnd;
        reader.open = true;
        return true;
    }
    SetLastError(ERROR_PIPE_BUSY);
    return false;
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

// Drains both streams at once until both have ended.
void drainBoth(StreamReader& out, StreamReader& err) {
    out.readUntilPending();
    err.readUntilPending();
    while (out.open || err.open) {
        std::array<HANDLE, 2> events{};
        std::array<StreamReader*, 2> readers{};
        DWORD count = 0;
        for (StreamReader* reader : {&out, &err}) {
            if (reader->open) {
                events[count] = reader->readDone.get();
                readers[count] = reader;
                ++count;
            }
        }
        const DWORD signalled = WaitForMultipleObjects(count, events.data(), FALSE, INFINITE);
        if (signalled >= WAIT_OBJECT_0 + count) {
            // Waiting itself failed: stop reading both, so nothing is left pending.
            const DWORD code = GetLastError();
            for (StreamReader* reader : {&out, &err}) {
                if (reader->open) {
                    CancelIoEx(reader->pipe.get(), &reader->pending);
                    DWORD got = 0;
                    GetOverlappedResult(reader->pipe.get(), &reader->pending, &got, TRUE);
                    reader->closeStream(code);
                }
            }
            return;
        }
        readers[signalled - WAIT_OBJECT_0]->takeCompletedRead();
    }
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

    if (!processHandle) {
        run.exitStatus =
            std::unexpected(systemError("starting " + toNarrow(launch.program), startError));
        return run;
    }
    drainBoth(out, err);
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
