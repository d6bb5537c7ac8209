// Times two programs side by side: ROUNDS rounds of one run each, the order swapped every
// round so that neither profits from going second, after WARMUP rounds that are not counted.
// A run is timed from just before CreateProcessW to the moment the process has ended, so it
// covers the whole process: start, work and exit. Standard input and output are the null
// device for both.
//
//   bench_launcher ROUNDS WARMUP PROGRAM_A PROGRAM_B
//
// Prints the median time of each and the median of the per-round ratios A/B. Exit status 1
// when any run of either program ended with a non-zero status.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct runResult {
    double milliseconds = 0;
    DWORD exitCode = 0;
};

struct programRuns {
    std::string path;
    std::vector<runResult> runs;
};

runResult runOnce(const std::string& path, HANDLE nul) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    std::string command = "\"" + path + "\"";
    PROCESS_INFORMATION process{};

    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", path.c_str(), GetLastError());
        std::exit(2);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    QueryPerformanceCounter(&end);

    runResult result;
    result.milliseconds = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                          static_cast<double>(frequency.QuadPart);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSummary(const programRuns& program) {
    std::vector<double> times;
    bool allZero = true;
    for (const auto& run : program.runs) {
        times.push_back(run.milliseconds);
        allZero = allZero && run.exitCode == 0;
    }
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    std::printf("%-28s median %7.1f ms  (min %.1f, max %.1f)%s\n", program.path.c_str(),
                median(times), *low, *high, allZero ? "" : "  NON-ZERO EXIT STATUS");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_launcher ROUNDS WARMUP PROGRAM_A PROGRAM_B\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    programRuns a{argv[3], {}};
    programRuns b{argv[4], {}};

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul =
        CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);

    for (int i = 0; i < warmup; ++i) {
        runOnce(a.path, nul);
        runOnce(b.path, nul);
    }
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i) {
        runResult first;
        runResult second;
        if (i % 2 == 0) {
            first = runOnce(a.path, nul);
            second = runOnce(b.path, nul);
        } else {
            second = runOnce(b.path, nul);
            first = runOnce(a.path, nul);
        }
        a.runs.push_back(first);
        b.runs.push_back(second);
        ratios.push_back(first.milliseconds / second.milliseconds);
    }
    CloseHandle(nul);

    printSummary(a);
    printSummary(b);
    std::printf("median ratio A/B over %d alternating rounds: %.3f\n", rounds, median(ratios));

    const auto failed = [](const runResult& run) { return run.exitCode != 0; };
    return std::any_of(a.runs.begin(), a.runs.end(), failed) ||
                   std::any_of(b.runs.begin(), b.runs.end(), failed)
               ? 1
               : 0;
}
