#pragma once
// Made-up records of GetLogicalProcessorInformationEx, laid out as the platform lays them out on
// x86-64, for machines no test host is.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace crosscheck::test {

class TopologyRecordBytes {
  public:
    // A core (0) or package (3) record over these (group, mask) pairs.
    TopologyRecordBytes&
    processor(std::uint32_t relationship,
              const std::vector<std::pair<std::uint16_t, std::uint64_t>>& masks) {
        const std::size_t at = record(relationship, 32 + 16 * masks.size());
        put(at + 30, masks.size(), 2);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            put(at + 32 + 16 * i, masks[i].second, 8);
            put(at + 40 + 16 * i, masks[i].first, 2);
        }
        return *this;
    }

    TopologyRecordBytes& numaNode(std::uint32_t node, std::uint16_t group, std::uint64_t mask) {
        const std::size_t at = record(1, 48);
        put(at + 8, node, 4);
        put(at + 30, 1, 2);
        put(at + 32, mask, 8);
        put(at + 40, group, 2);
        return *this;
    }

    TopologyRecordBytes& cache(std::uint8_t level, std::uint32_t type, std::uint32_t size,
                               std::uint16_t group, std::uint64_t mask) {
        const std::size_t at = record(2, 56);
        put(at + 8, level, 1);
        put(at + 9, 8, 1);   // associativity
        put(at + 10, 64, 2); // line size
        put(at + 12, size, 4);
        put(at + 16, type, 4);
        put(at + 38, 1, 2);
        put(at + 40, mask, 8);
        put(at + 48, group, 2);
        return *this;
    }

    // The group record: one active processor mask per group.
    TopologyRecordBytes& groups(const std::vector<std::uint64_t>& masks) {
        const std::size_t at = record(4, 32 + 48 * masks.size());
        put(at + 8, masks.size(), 2);
        put(at + 10, masks.size(), 2);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            put(at + 32 + 48 * i, 64, 1);
            put(at + 33 + 48 * i, static_cast<std::uint64_t>(std::popcount(masks[i])), 1);
            put(at + 72 + 48 * i, masks[i], 8);
        }
        return *this;
    }

    // A record of a relationship and size of one's choosing, its body zero.
    TopologyRecordBytes& other(std::uint32_t relationship, std::size_t size) {
        record(relationship, size);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

  private:
    std::size_t record(std::uint32_t relationship, std::size_t size) {
        // Room for the head even where the size it gives is less.
        const std::size_t at = bytes.size();
        bytes.resize(at + std::max<std::size_t>(size, 8));
        put(at, relationship, 4);
        put(at + 4, size, 4);
        return at;
    }

    void put(std::size_t at, std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
};

// Two packages, each a processor group of its own with four cores of two threads: per core an
// L1 data cache of 48 KiB, an L1 instruction cache of 32 KiB and an L2 of 1 MiB, per package an
// L3 of 32 MiB and a NUMA node, and die records beside them. Made up, as no test host has two
// groups; the layout is the platform's.
inline std::vector<std::uint8_t> twoGroupMachine() {
    TopologyRecordBytes records;
    for (std::uint16_t group = 0; group < 2; ++group) {
        records.processor(3, {{group, 0xFF}});
        records.other(5, 48); // RelationProcessorDie
        for (unsigned core = 0; core < 4; ++core) {
            const std::uint64_t threads = std::uint64_t{3} << (2 * core);
            records.processor(0, {{group, threads}});
            records.cache(1, 2, 48 * 1024, group, threads);
            records.cache(1, 1, 32 * 1024, group, threads);
            records.cache(2, 0, 1024 * 1024, group, threads);
        }
        records.cache(3, 0, 32 * 1024 * 1024, group, 0xFF);
        records.numaNode(group, group, 0xFF);
    }
    records.groups({0xFF, 0xFF});
    return records.bytes;
}

} // namespace crosscheck::test
