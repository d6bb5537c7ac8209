#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace chipsheet {

// What tells one file from another on a volume: the 128-bit file id where the file system
// gives one (FileIdInfo), and the 64-bit file index that every file system gives. ReFS does not
// keep the 64-bit index unique, so it decides only where the 128-bit id is not to be had.
struct FileIdentity {
    std::uint64_t volumeSerial = 0;
    std::optional<std::array<std::uint8_t, 16>> fileId;
    std::uint64_t fileIndex = 0;
};

// True when both identities are of the same file.
bool isSameFileIdentity(const FileIdentity& a, const FileIdentity& b);

} // namespace chipsheet
