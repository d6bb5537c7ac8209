// Cost of the topology walk over synthetic buffers of 1, 64, 1,024 and 16,384 core records,
// each core with its level-1 data and instruction caches and its level-2 cache, plus one
// package, one NUMA node and one shared level-3 cache. A linear walk shows the same cost per
// record at every size.
#include "description/cpu_info.h"
#include "description/topology_walk.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Relationship codes and cache types as the system writes them.
constexpr std::uint32_t relationProcessorCore = 0;
constexpr std::uint32_t relationNumaNode = 1;
constexpr std::uint32_t relationCache = 2;
constexpr std::uint32_t relationProcessorPackage = 3;
constexpr std::uint32_t cacheUnified = 0;
constexpr std::uint32_t cacheInstruction = 1;
constexpr std::uint32_t cacheData = 2;

// Record lengths of the system's 64-bit layout with one group affinity.
constexpr std::uint32_t processorRecordSize = 48;
constexpr std::uint32_t numaRecordSize = 48;
constexpr std::uint32_t cacheRecordSize = 56;

void put32(std::vector<std::uint8_t>& buffer, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        buffer[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::size_t appendRecord(std::vector<std::uint8_t>& buffer, std::uint32_t relationship,
                         std::uint32_t size) {
    const std::size_t at = buffer.size();
    buffer.resize(at + size);
    put32(buffer, at, relationship);
    put32(buffer, at + 4, size);
    return at;
}

void appendCache(std::vector<std::uint8_t>& buffer, std::uint8_t level, std::uint32_t type,
                 std::uint32_t bytes) {
    const std::size_t at = appendRecord(buffer, relationCache, cacheRecordSize);
    buffer[at + 8] = level;
    put32(buffer, at + 12, bytes);
    put32(buffer, at + 16, type);
}

std::vector<std::uint8_t> syntheticTopology(std::int64_t cores) {
    std::vector<std::uint8_t> buffer;
    appendRecord(buffer, relationProcessorPackage, processorRecordSize);
    appendRecord(buffer, relationNumaNode, numaRecordSize);
    appendCache(buffer, 3, cacheUnified, 32U << 20);
    for (std::int64_t core = 0; core < cores; ++core) {
        appendRecord(buffer, relationProcessorCore, processorRecordSize);
        appendCache(buffer, 1, cacheData, 48U << 10);
        appendCache(buffer, 1, cacheInstruction, 32U << 10);
        appendCache(buffer, 2, cacheUnified, 2U << 20);
    }
    return buffer;
}

void walkSyntheticTopology(benchmark::State& state) {
    const std::int64_t cores = state.range(0);
    const std::vector<std::uint8_t> buffer = syntheticTopology(cores);
    const auto length = static_cast<std::uint32_t>(buffer.size());
    const std::int64_t records = 3 + 4 * cores;

    {
        chipsheet::cpuInfo info;
        const auto walked = chipsheet::walkTopology(buffer, length, info);
        if (!walked || info.CoreCount != cores || info.Caches.size() != 4) {
            state.SkipWithError("the walk does not count the synthetic records");
            return;
        }
    }
    for (auto _ : state) {
        chipsheet::cpuInfo info;
        auto walked = chipsheet::walkTopology(buffer, length, info);
        benchmark::DoNotOptimize(walked);
        benchmark::DoNotOptimize(info.CoreCount);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["bytes"] = static_cast<double>(buffer.size());
    // Seconds per record; printed with its SI prefix, as in "7.3ns".
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(records),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(walkSyntheticTopology)->Arg(1)->Arg(64)->Arg(1024)->Arg(16384);

} // namespace

BENCHMARK_MAIN();
