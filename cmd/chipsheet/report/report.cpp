/*
 * Runs one report: collectCPUInfo reads the sources, and on failure only one failure line goes out
 * and the status is 1. Otherwise writeReport formats each row and hands it to the sink at once.
 * Empty text fields print "unknown", non-positive counts print "unknown", and ratios come from
 * divideLabel. The max MHz, virtualization, hypervisor and flags rows are left out when there is
 * nothing to show. The cache rows follow the order orderedCacheLabels gives.
 */
#include "report/report.h"

#include "report/cache_rows.h"
#include "report/row_format.h"

#include <string>

namespace chipsheet {

namespace {

// Joins with single spaces, none leading or trailing: {"fpu", "sse"} gives "fpu sse", and an empty
// list gives empty text.
std::string joinFlags(const std::vector<std::string>& flags) {
    std::string joined;
    for (const auto& flag : flags) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += flag;
    }
    return joined;
}

void writeCacheRows(const CacheMap& caches, const OutputSink& out) {
    // Each label is parsed back into its level and kind to find its size; a label with no entry in
    // the map prints formatBytes(0).
    for (const auto& label : orderedCacheLabels(caches)) {
        auto key = parseCacheLabel(label);
        auto it = caches.find(cacheKey{key.level, key.kind});
        printRow(out, label, formatBytes(it == caches.end() ? 0 : it->second));
    }
}

} // namespace

void writeReport(const cpuInfo& info, const OutputSink& out) {
    const std::string unknown = "unknown";
    printRow(out, "Architecture", info.Architecture);
    printRow(out, "CPU(s)", std::to_string(info.LogicalCPUs));
    printRow(out, "Vendor ID", fallback(info.VendorID, unknown));
    printRow(out, "Model name", fallback(info.ModelName, unknown));
    printRow(out, "CPU family", fallback(info.Family, unknown));
    printRow(out, "Model", fallback(info.Model, unknown));
    printRow(out, "Stepping", fallback(info.Stepping, unknown));
    printRow(out, "Socket(s)", printableCount(info.SocketCount));
    printRow(out, "Core(s)", printableCount(info.CoreCount));
    // For example, 8 cores on 2 sockets gives "4", 6 cores on 4 sockets gives "mixed", and a zero
    // on either side gives "unknown".
    printRow(out, "Core(s) per socket", divideLabel(info.CoreCount, info.SocketCount));
    printRow(out, "Thread(s) per core", divideLabel(info.LogicalCPUs, info.CoreCount));
    printRow(out, "NUMA node(s)", printableCount(info.NumaNodeCount));
    if (!info.MaxMHz.empty()) {
        printRow(out, "CPU max MHz", info.MaxMHz);
    }
    writeCacheRows(info.Caches, out);
    if (!info.Virtualization.empty()) {
        printRow(out, "Virtualization", info.Virtualization);
    }
    if (info.HypervisorDetected) {
        // Shown only when a hypervisor was detected; an empty vendor prints "present".
        printRow(out, "Hypervisor", fallback(info.HypervisorVendor, "present"));
    }
    if (!info.Flags.empty()) {
        printRow(out, "Flags", joinFlags(info.Flags));
    }
}

void writeFailure(const Error& error, const OutputSink& out) {
    out("failed to collect CPU info: " + error.message + "\n");
}

int runReport(const CPUSources& sources, const OutputSink& out) {
    auto info = collectCPUInfo(sources);
    // Checked before any row is written, so a failed run prints only the failure line.
    if (!info) {
        writeFailure(info.error(), out);
        return 1;
    }
    writeReport(**info, out);
    return 0;
}

} // namespace chipsheet
