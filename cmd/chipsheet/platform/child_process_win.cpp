#include "platform/child_process_win.h"

#include "platform/wide_text_win.h"

#include <windows.h>

#include <array>
#include <utility>

namespace chipsheet {

namespace {

// Closes the handle it owns when it goes, so that no path can leak one.
class ownedHandle {
  public:
    ownedHandle() = default;
    explicit ownedHandle(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ownedHandle(const ownedHandle&) = delete;
    ownedHandle& operator=(const ownedHandle&) = delete;
    ~ownedHandle() { reset(); }

    HANDLE get() const { return handle_; }
    HANDLE* receive() {
        reset();
        return &handle_;
    }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

  private:
    HANDLE handle_ = nullptr;
};

Error systemError(std::string_view what, DWORD code) {
    return Error(std::string(what) + ": Windows error " + std::to_string(code));
}

// One stream of the child: its pipe's read end, the thread that drains it and what it read.
struct streamReader {
    ownedHandle pipe;
    ownedHandle thread;
    std::string data;
    DWORD failure = ERROR_SUCCESS;

    static DWORD WINAPI drain(void* self) {
        auto& reader = *static_cast<streamReader*>(self);
        std::array<char, 65536> chunk;
        while (true) {
            DWORD got = 0;
            if (ReadFile(reader.pipe.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got,
                         nullptr) == 0) {
                const DWORD code = GetLastError();
                // Every write end is closed: the stream has ended.
                if (code != ERROR_BROKEN_PIPE) {
                    reader.failure = code;
                }
                return 0;
            }
            // A zero-byte read only mirrors a zero-byte write; the stream goes on.
            reader.data.append(chunk.data(), got);
        }
    }
};

// A pipe whose write end the child inherits and whose read end stays with this process.
bool createOutputPipe(streamReader& reader, ownedHandle& childEnd) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (CreatePipe(reader.pipe.receive(), childEnd.receive(), &inheritable, 0) == 0) {
        return false;
    }
    return SetHandleInformation(reader.pipe.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

} // namespace

capturedRun runCaptured(const std::wstring& program, const std::wstring& commandLine) {
    capturedRun run;
    streamReader out;
    streamReader err;
    ownedHandle outChildEnd;
    ownedHandle errChildEnd;
    if (!createOutputPipe(out, outChildEnd) || !createOutputPipe(err, errChildEnd)) {
        run.exitStatus = std::unexpected(systemError("creating pipes", GetLastError()));
        return run;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ownedHandle nullInput(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nullInput) {
        run.exitStatus = std::unexpected(systemError("opening the null device", GetLastError()));
        return run;
    }

    // The readers start before the child: if one cannot, nothing has been started that would
    // need draining.
    for (streamReader* reader : {&out, &err}) {
        *reader->thread.receive() =
            CreateThread(nullptr, 0, &streamReader::drain, reader, 0, nullptr);
        if (!reader->thread) {
            const DWORD code = GetLastError();
            // Closing the write ends lets a reader already running see the end of its stream.
            outChildEnd.reset();
            errChildEnd.reset();
            for (streamReader* started : {&out, &err}) {
                if (started->thread) {
                    WaitForSingleObject(started->thread.get(), INFINITE);
                }
            }
            run.exitStatus = std::unexpected(systemError("starting a reader", code));
            return run;
        }
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullInput.get();
    startup.hStdOutput = outChildEnd.get();
    startup.hStdError = errChildEnd.get();
    PROCESS_INFORMATION process{};
    std::wstring mutableCommandLine = commandLine; // CreateProcessW may write into it
    const BOOL started = CreateProcessW(program.c_str(), mutableCommandLine.data(), nullptr,
                                        nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    const DWORD startError = started != 0 ? ERROR_SUCCESS : GetLastError();
    ownedHandle processHandle(started != 0 ? process.hProcess : nullptr);
    ownedHandle threadHandle(started != 0 ? process.hThread : nullptr);

    // Only the child may hold the write ends now, so the streams end when it (and anything it
    // passed them to) is gone.
    outChildEnd.reset();
    errChildEnd.reset();
    nullInput.reset();

    DWORD waitError = ERROR_SUCCESS;
    if (processHandle && WaitForSingleObject(processHandle.get(), INFINITE) == WAIT_FAILED) {
        waitError = GetLastError();
    }
    for (streamReader* reader : {&out, &err}) {
        WaitForSingleObject(reader->thread.get(), INFINITE);
    }
    run.output = std::move(out.data);
    run.errorOutput = std::move(err.data);

    if (!processHandle) {
        run.exitStatus = std::unexpected(systemError("starting " + toNarrow(program), startError));
        return run;
    }
    if (waitError != ERROR_SUCCESS) {
        run.exitStatus = std::unexpected(systemError("waiting for the child", waitError));
        return run;
    }
    for (const streamReader* reader : {&out, &err}) {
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
