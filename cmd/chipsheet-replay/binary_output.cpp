#include "binary_output.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace chipsheet {

void writeBytes(std::FILE* stream, std::string_view bytes) {
#if defined(_WIN32)
    // The report's line ends are part of what is compared with chipsheet.exe's output.
    _setmode(_fileno(stream), _O_BINARY);
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

} // namespace chipsheet
