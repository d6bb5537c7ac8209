#pragma once

#include <array>
#include <cstdint>

namespace chipsheet {

// What a topology record adds to the description.
enum class recordEffect { countCore, countNumaNode, addCache, countSocket };

struct relationshipCode {
    std::uint32_t code;
    recordEffect effect;
};

// The relationships the report uses, by the system's codes; any other code (groups, dies,
// modules, ...) is skipped.
inline constexpr std::array<relationshipCode, 4> relationshipCodes{{
    {0, recordEffect::countCore},     // RelationProcessorCore
    {1, recordEffect::countNumaNode}, // RelationNumaNode
    {2, recordEffect::addCache},      // RelationCache
    {3, recordEffect::countSocket},   // RelationProcessorPackage
}};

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

struct cacheTypeKind {
    std::uint32_t type;
    const char* kind;
};

// Cache type codes with a kind of their own; every other type is keyed with the empty kind.
inline constexpr std::array<cacheTypeKind, 2> cacheTypeKinds{{
    {1, "i"}, // CacheInstruction
    {2, "d"}, // CacheData
}};

} // namespace chipsheet
