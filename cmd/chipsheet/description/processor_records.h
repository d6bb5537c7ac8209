#pragma once

#include <array>
#include <cstdint>

namespace chipsheet {

// The relationship codes of the records the report uses; the walk skips every other code
// (groups, dies, modules, ...).
namespace relationship {
inline constexpr std::uint32_t processorCore = 0;    // RelationProcessorCore
inline constexpr std::uint32_t numaNode = 1;         // RelationNumaNode
inline constexpr std::uint32_t cache = 2;            // RelationCache
inline constexpr std::uint32_t processorPackage = 3; // RelationProcessorPackage
} // namespace relationship

// Byte layout of a record: its head, and the fields of a cache record that the walk reads.
namespace recordLayout {
inline constexpr std::uint32_t relationshipOffset = 0;
inline constexpr std::uint32_t sizeOffset = 4;
inline constexpr std::uint32_t headSize = 8;
inline constexpr std::uint32_t cacheLevelOffset = 8;
inline constexpr std::uint32_t cacheSizeOffset = 12;
inline constexpr std::uint32_t cacheTypeOffset = 16;
inline constexpr std::uint32_t cacheFieldsEnd = 20;
} // namespace recordLayout

// The cache type codes of a cache record.
namespace cacheType {
inline constexpr std::uint32_t unified = 0;     // CacheUnified
inline constexpr std::uint32_t instruction = 1; // CacheInstruction
inline constexpr std::uint32_t data = 2;        // CacheData
} // namespace cacheType

struct CacheTypeKind {
    std::uint32_t type;
    const char* kind;
};

// Cache type codes with a kind of their own; every other type is keyed with the empty kind.
inline constexpr std::array<CacheTypeKind, 2> cacheTypeKinds{{
    {cacheType::instruction, "i"},
    {cacheType::data, "d"},
}};

} // namespace chipsheet
