/*
 * Matches two identities by volume serial, then by 128-bit ids when both have one, else by file
 * index.
 */
#include "tools/file_identity.h"

namespace chipsheet {

bool isSameFileIdentity(const FileIdentity& a, const FileIdentity& b) {
    if (a.volumeSerial != b.volumeSerial) {
        return false;
    }
    if (a.fileId && b.fileId) {
        return *a.fileId == *b.fileId;
    }
    return a.fileIndex == b.fileIndex;
}

} // namespace chipsheet
