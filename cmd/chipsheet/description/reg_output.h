#pragma once

#include "common/error.h"

#include <string>
#include <string_view>

namespace chipsheet {

// The value text from what "reg query <key> /v <name>" printed: the first line whose first
// field is exactly the name and which has a third field gives its fields from the third on,
// joined by single spaces (the second field is the type). Errors with
// "registry value <name> not found" when no line does.
Result<std::string> parseRegOutput(std::string_view output, std::string_view name);

} // namespace chipsheet
