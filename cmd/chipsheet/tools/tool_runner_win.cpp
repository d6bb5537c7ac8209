#include "tools/tool_runner_win.h"

#include "windows/owned_handle_win.h"
#include "windows/system_message_win.h"
#include "windows/wide_text_win.h"

#include <windows.h>

#include <array>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace chipsheet {

namespace {

// One stream of the child: the read end of its pipe and what it gave, read to the end by a
// reader of its own, so that neither stream can stall the child while the other is read.
struct StreamReader {
    OwnedHandle pipe;
    std::string data;
    DWORD failure = ERROR_SUCCESS;

    // Reads until every write end is closed, which ends the stream; any other failure is kept.
    // A tool that prints more than there is memory for fails its run rather than the program,
    // and gives back what it took. The read end is closed at once, so that the child's writes
    // fail rather than wait for a reader.
    void readToEnd() {
        std::array<char, 65536> chunk;
        try {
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
        } catch (const std::bad_alloc&) {
            failure = ERROR_NOT_ENOUGH_MEMORY;
            std::string().swap(data);
        }
        pipe.reset();
    }
};

// A stream read to its end on the process's thread pool. The reader and the caller share it,
// and whichever lets go last frees it, so that a caller that cannot wait for the reader never
// leaves it a stream that is gone. The event is set once the callback has returned, and so
// has let go: a caller that waited holds the last share, and the run ends with nothing of it
// left open.
struct PooledRead {
    StreamReader reader;
    OwnedHandle ended;
};

void CALLBACK readToEndOnPool(PTP_CALLBACK_INSTANCE instance, void* context) {
    const std::unique_ptr<std::shared_ptr<PooledRead>> read(
        static_cast<std::shared_ptr<PooledRead>*>(context));
    (*read)->reader.readToEnd();
    // The caller holds its share until the event is set, so the event outlives the callback.
    SetEventWhenCallbackReturns(instance, (*read)->ended.get());
}

// Starts reading the pipe's stream on the pool.
Result<std::shared_ptr<PooledRead>> readOnPool(OwnedHandle pipe) {
    auto read = std::make_shared<PooledRead>();
    read->reader.pipe = std::move(pipe);
    read->ended = OwnedHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!read->ended) {
        return std::unexpected(
            systemError("starting the reader of standard error", GetLastError()));
    }
    auto context = std::make_unique<std::shared_ptr<PooledRead>>(read);
    if (TrySubmitThreadpoolCallback(readToEndOnPool, context.get(), nullptr) == 0) {
        return std::unexpected(
            systemError("starting the reader of standard error", GetLastError()));
    }
    static_cast<void>(context.release()); // the callback owns it now
    return read;
}

// An anonymous pipe: it has no name that another process could guess or take first. Only the
// write end, the child's, is inheritable.
bool createOutputPipe(OwnedHandle& readEnd, OwnedHandle& childEnd) {
    constexpr DWORD bufferSize = 65536;
    if (CreatePipe(readEnd.receive(), childEnd.receive(), nullptr, bufferSize) == 0) {
        return false;
    }
    return SetHandleInformation(childEnd.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

struct AttributeListDeleter {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
        DeleteProcThreadAttributeList(list);
        ::operator delete(list);
    }
};
using AttributeList =
    std::unique_ptr<std::remove_pointer_t<LPPROC_THREAD_ATTRIBUTE_LIST>, AttributeListDeleter>;

// A child started with inheritance on gets every inheritable handle of this process, not only
// the three it is given: a handle that a shell made inheritable for a redirection (chipsheet's
// own output) would reach reg, and whatever reg leaves running would hold that output open
// after chipsheet has ended. The list hands down exactly these handles; it points to them, so
// they must outlive it.
Result<AttributeList> inheritOnly(std::span<HANDLE> handles) {
    const auto failed = [] {
        return std::unexpected(
            systemError("listing the handles the child inherits", GetLastError()));
    };
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (size == 0) {
        return failed();
    }
    auto* memory = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(::operator new(size));
    if (InitializeProcThreadAttributeList(memory, 1, 0, &size) == 0) {
        const auto error = failed();
        ::operator delete(memory);
        return error;
    }
    AttributeList list(memory);
    if (UpdateProcThreadAttribute(list.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                  handles.size_bytes(), nullptr, nullptr) == 0) {
        return failed();
    }
    return list;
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

ToolRun runCaptured(const ToolLaunch& launch) {
    ToolRun run;
    StreamReader out;
    OwnedHandle errReadEnd;
    OwnedHandle outChildEnd;
    OwnedHandle errChildEnd;
    if (!createOutputPipe(out.pipe, outChildEnd) || !createOutputPipe(errReadEnd, errChildEnd)) {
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
    std::array<HANDLE, 3> standardHandles = {nullInput.get(), outChildEnd.get(), errChildEnd.get()};
    auto handleList = inheritOnly(standardHandles);
    if (!handleList) {
        run.exitStatus = std::unexpected(std::move(handleList.error()));
        return run;
    }
    // Standard error is read on the thread pool while this thread reads standard output. The
    // pool starts its worker once and keeps it for the next run, where a thread of its own per
    // run would cost a thread's start and end each time (about a millisecond under Wine). The
    // reader starts before the child, so that no child runs with a stream nobody reads; when the
    // child cannot start, closing the write ends below ends both streams at once.
    auto errorRead = readOnPool(std::move(errReadEnd));
    if (!errorRead) {
        run.exitStatus = std::unexpected(std::move(errorRead.error()));
        return run;
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nullInput.get();
    startup.StartupInfo.hStdOutput = outChildEnd.get();
    startup.StartupInfo.hStdError = errChildEnd.get();
    startup.lpAttributeList = handleList->get();
    PROCESS_INFORMATION process{};
    std::wstring mutableCommandLine = launch.commandLine; // CreateProcessW may write into it
    const BOOL started =
        CreateProcessW(launch.program.c_str(), mutableCommandLine.data(), nullptr, nullptr, TRUE,
                       consoleFlags(launch.image) | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                       &startup.StartupInfo, &process);
    const DWORD startError = started != 0 ? ERROR_SUCCESS : GetLastError();
    OwnedHandle processHandle(started != 0 ? process.hProcess : nullptr);
    OwnedHandle threadHandle(started != 0 ? process.hThread : nullptr);

    // Only the child may hold the write ends now, so the streams end when it (and anything it
    // passed them to) is gone.
    outChildEnd.reset();
    errChildEnd.reset();
    nullInput.reset();

    out.readToEnd();
    const StreamReader& err = (*errorRead)->reader;
    if (WaitForSingleObject((*errorRead)->ended.get(), INFINITE) != WAIT_OBJECT_0) {
        // The reader may still be at work: it keeps what it shares with this run until it ends,
        // and the pool sets the event after that, so the event is left open for it.
        static_cast<void>((*errorRead)->ended.release());
        run.exitStatus = std::unexpected(
            systemError("waiting for the reader of standard error", GetLastError()));
        return run;
    }
    if (!processHandle) {
        run.exitStatus =
            std::unexpected(systemError("starting " + toNarrow(launch.program), startError));
        return run;
    }
    run.output = std::move(out.data);
    run.errorOutput = std::move((*errorRead)->reader.data);
    if (WaitForSingleObject(processHandle.get(), INFINITE) == WAIT_FAILED) {
        run.exitStatus = std::unexpected(systemError("waiting for the child", GetLastError()));
        return run;
    }
    for (const StreamReader* reader : std::array<const StreamReader*, 2>{&out, &err}) {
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
