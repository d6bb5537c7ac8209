#include "description/reg_output.h"

#include "text/white_space.h"

namespace chipsheet {

Result<std::string> parseRegOutput(std::string_view output, std::string_view name) {
    std::size_t lineStart = 0;
    while (lineStart <= output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = output.size();
        }
        // Only the line that names the value is read past its first field; the value is built
        // in one buffer of its exact size, so what is held is the output and the value.
        FieldReader fields(output.substr(lineStart, lineEnd - lineStart));
        if (fields.next() == name && fields.next()) {
            FieldReader counter = fields;
            std::size_t size = 0;
            while (const auto field = counter.next()) {
                size += field->size() + 1;
            }
            if (size > 0) {
                std::string value;
                value.reserve(size - 1);
                while (const auto field = fields.next()) {
                    if (!value.empty()) {
                        value += ' ';
                    }
                    value += *field;
                }
                return value;
            }
        }
        lineStart = lineEnd + 1;
    }
    return std::unexpected(Error("registry value " + std::string(name) + " not found"));
}

Result<std::string> interpretRegRun(const ToolRun& run, std::string_view name) {
    const std::string errorText(trimWhiteSpace(run.errorOutput));
    if (!run.exitStatus) {
        return std::unexpected(Error::wrap(run.exitStatus.error(), errorText));
    }
    if (*run.exitStatus != 0) {
        return std::unexpected(
            Error::wrap(Error("exit status " + std::to_string(*run.exitStatus)), errorText));
    }
    return parseRegOutput(run.output, name);
}

} // namespace chipsheet
