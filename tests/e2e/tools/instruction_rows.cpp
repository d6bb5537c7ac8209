// Native Linux build of the probe: prints the "Virtualization", "Hypervisor" and "Flags" rows
// that this machine's processor gives, as the report writes them, for the end-to-end test
// to compare with chipsheet.exe under Wine.
#include "probe/cpuid_amd64.h"
#include "probe/flag_detection.h"
#include "report/row_format.h"

#include <cstdio>
#include <string>
#include <string_view>

int main() {
    using namespace chipsheet;
    const outputSink out = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    };
    const detectedFeatures found = detectFlags(cpuid);
    if (!found.virtualization.empty()) {
        printRow(out, "Virtualization", found.virtualization);
    }
    if (found.hypervisorDetected) {
        printRow(out, "Hypervisor", fallback(found.hypervisorVendor, "present"));
    }
    std::string flags;
    for (const auto& flag : found.flags) {
        flags += flags.empty() ? "" : " ";
        flags += flag;
    }
    if (!flags.empty()) {
        printRow(out, "Flags", flags);
    }
    return 0;
}
