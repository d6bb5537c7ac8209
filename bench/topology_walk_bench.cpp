// Cost of the topology walk over synthetic buffers of 1, 64, 1,024 and 16,384 core records,
// each core with its level-1 data and instruction caches and its level-2 cache, plus one
// package, one NUMA node and one shared level-3 cache. A linear walk shows the same cost per
// record at every size.
#include "description/cpu_info.h"
#include "description/processor_records.h"
#include "description/topology_walk.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

namespace cacheType = chipsheet::cacheType;
namespace recordLayout = chipsheet::recordLayout;
namespace relationship = chipsheet::relationship;

// Record lengths of the system's layout with one group affinity (docs/topology-records.md); the
// walk reads no field beyond them.
constexpr std::uint32_t processorRecordSize = 32 + 16;
constexpr std::uint32_t numaRecordSize = 32 + 16;
constexpr std::uint32_t cacheRecordSize = 40 + 16;
static_assert(processorRecordSize >= recordLayout::headSize &&
              numaRecordSize >= recordLayout::headSize &&
              cacheRecordSize >= recordLayout::cacheFieldsEnd);

void put32(std::vector<std::uint8_t>& buffer, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        buffer[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::size_t appendRecord(std::vector<std::uint8_t>& buffer, std::uint32_t code,
                         std::uint32_t size) {
    const std::size_t at = buffer.size();
    buffer.resize(at + size);
    put32(buffer, at + recordLayout::relationshipOffset, code);
    put32(buffer, at + recordLayout::sizeOffset, size);
    return at;
}

void appendCache(std::vector<std::uint8_t>& buffer, std::uint8_t level, std::uint32_t type,
                 std::uint32_t bytes) {
    const std::size_t at = appendRecord(buffer, relationship::cache, cacheRecordSize);
    buffer[at + recordLayout::cacheLevelOffset] = level;
    put32(buffer, at + recordLayout::cacheSizeOffset, bytes);
    put32(buffer, at + recordLayout::cacheTypeOffset, type);
}

std::vector<std::uint8_t> syntheticTopology(std::int64_t cores) {
    std::vector<std::uint8_t> buffer;
    appendRecord(buffer, relationship::processorPackage, processorRecordSize);
    appendRecord(buffer, relationship::numaNode, numaRecordSize);
    appendCache(buffer, 3, cacheType::unified, 32U << 20);
    for (std::int64_t core = 0; core < cores; ++core) {
        appendRecord(buffer, relationship::processorCore, processorRecordSize);
        appendCache(buffer, 1, cacheType::data, 48U << 10);
        appendCache(buffer, 1, cacheType::instruction, 32U << 10);
        appendCache(buffer, 2, cacheType::unified, 2U << 20);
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
