#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace chipsheet {

// Little-endian fields read byte by byte, so the records need no alignment and the host's byte
// order does not matter. The caller has checked that the field lies inside the bytes.
inline std::uint8_t readU8(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return bytes[offset];
}

inline std::uint32_t readU32LE(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8U |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16U |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24U;
}

} // namespace chipsheet
