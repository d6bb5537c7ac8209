#include "description/reg_output.h"

#include "description/white_space.h"

namespace chipsheet {

Result<std::string> parseRegOutput(std::string_view output, std::string_view name) {
    std::size_t lineStart = 0;
    while (lineStart <= output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = output.size();
        }
        const auto fields = splitFields(output.substr(lineStart, lineEnd - lineStart));
        if (fields.size() >= 3 && fields[0] == name) {
            std::string value(fields[2]);
            for (std::size_t i = 3; i < fields.size(); ++i) {
                value += ' ';
                value += fields[i];
            }
            return value;
        }
        lineStart = lineEnd + 1;
    }
    return std::unexpected(Error("registry value " + std::string(name) + " not found"));
}

} // namespace chipsheet
