/*
 * Checks a parsed report against what the machine's own sources say, and produces one CheckLine
 * for each comparison, skip or information figure. compareReport builds a Comparison that walks
 * fixed groups of rows in a set order and appends each result to a single list: architecture,
 * processor count, registry identity, topology, frequency, caches, instruction-set rows, then rows
 * no source calls for and row order. A CPUID-based difference becomes a known difference when the
 * observations name an x64 emulation host. rowStanding then turns the finished lines into
 * unchecked rows, and under emulation it moves Flags to partly checked when
 * IsProcessorFeaturePresent confirmed some of its names.
 */
#include "comparisons.h"

#include "cpuid_decode.h"
#include "row_rules.h"
#include "windows_features.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace crosscheck {

namespace {

// The rows in report order; the cache rows stand between "CPU max MHz" and "Virtualization".
constexpr std::array<std::string_view, 16> fixedRows = {
    "Architecture",
    "CPU(s)",
    "Vendor ID",
    "Model name",
    "CPU family",
    "Model",
    "Stepping",
    "Socket(s)",
    "Core(s)",
    "Core(s) per socket",
    "Thread(s) per core",
    "NUMA node(s)",
    "CPU max MHz",
    "Virtualization",
    "Hypervisor",
    "Flags",
};
// Index in fixedRows before which the cache rows sort. fixedRows[13] is "Virtualization", so every
// cache row takes position 13, and the rows from "Virtualization" on are shifted up by one.
constexpr std::size_t cacheRowsBefore = 13;

// A cache row's label, "L<level>[d|i] cache", read back into the level and kind it sorts by. Only
// a label exactly as the report writes it counts: "L01d cache" names no row of a report, and
// must not pass as a second label of the L1 data caches.
std::optional<std::pair<std::uint64_t, std::string>> cacheLabelKey(std::string_view label) {
    constexpr std::string_view suffix = " cache";
    if (!label.starts_with('L') || !label.ends_with(suffix)) {
        return std::nullopt;
    }
    // Strips the leading 'L' and the suffix, so "L1d cache" leaves "1d". The label is at least 7
    // bytes here, because it starts with 'L' and ends with a suffix that begins with a space, so
    // the length cannot underflow.
    std::string_view middle = label.substr(1, label.size() - 1 - suffix.size());
    std::string kind;
    // An optional trailing 'd' or 'i' is the kind. A unified cache keeps an empty kind, which
    // sorts before both.
    if (middle.ends_with('d') || middle.ends_with('i')) {
        kind = middle.back();
        middle.remove_suffix(1);
    }
    std::uint64_t level = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), level);
    // Rejects an empty level, a non-numeric level and trailing characters. It then requires the
    // label to round-trip through cacheLabel, so "L01d cache" parses to level 1 kind "d" but is
    // refused when cacheLabel(1, "d") spells it differently.
    if (middle.empty() || error != std::errc() || end != middle.data() + middle.size() ||
        cacheLabel(level, kind) != label) {
        return std::nullopt;
    }
    return std::pair{level, kind};
}

// Where a label stands in the report's order, or nothing for a label no report has.
std::optional<std::tuple<std::size_t, std::uint64_t, std::string>> rank(std::string_view label) {
    // Cache rows share position 13 and then order by level and kind: (13, 1, "") < (13, 1, "d") <
    // (13, 1, "i") < (13, 2, "").
    if (const auto cache = cacheLabelKey(label)) {
        return std::tuple{cacheRowsBefore, cache->first, cache->second};
    }
    const auto fixed = std::ranges::find(fixedRows, label);
    if (fixed == fixedRows.end()) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(fixed - fixedRows.begin());
    // Fixed rows from index 13 on move up one to leave position 13 to the caches, so "CPU max MHz"
    // ranks 12, "Virtualization" 14 and "Flags" 16.
    return std::tuple{index < cacheRowsBefore ? index : index + 1, std::uint64_t{0}, std::string()};
}

// Joins with single spaces and no leading or trailing space; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Splits on single spaces and drops empty pieces, so "a  b" and " a b " both give {"a", "b"} and
// an empty value gives no words. The loop ends once start passes the end.
std::vector<std::string> splitFlags(std::string_view value) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t end = std::min(value.find(' ', start), value.size());
        if (end > start) {
            words.emplace_back(value.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// What is in one list of flags and not in the other, for the line of a difference.
std::string flagDifference(const std::vector<std::string>& reported,
                           const std::vector<std::string>& expected) {
    // Each list is scanned linearly against the other, so order and repeats do not show in the
    // note. compare drops the note anyway when the whole row agrees.
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    for (const auto& flag : expected) {
        if (std::ranges::find(reported, flag) == reported.end()) {
            missing.push_back(flag);
        }
    }
    for (const auto& flag : reported) {
        if (std::ranges::find(expected, flag) == expected.end()) {
            extra.push_back(flag);
        }
    }
    std::string note;
    if (!missing.empty()) {
        note = "missing: " + joined(missing);
    }
    if (!extra.empty()) {
        note += (note.empty() ? "" : "; ") + std::string("not called for: ") + joined(extra);
    }
    // The fallback is reached when both lists hold the same names but the text differs, e.g. "sse2
    // sse" reported against the sorted "sse sse2".
    return note.empty() ? "same flags in another order or spacing" : note;
}

// Collects the lines for one report and one set of observations. Every member appends to lines_,
// which run() moves out, so an instance serves a single run.
class Comparison {
  public:
    Comparison(const Report& report, const Observations& seen) : report_(report), seen_(seen) {}

    // The order of these calls fixes the order of the output lines. rowOrder comes last and only
    // reads the report.
    std::vector<CheckLine> run() {
        architecture();
        logicalProcessors();
        registryRows();
        topologyRows();
        megahertz();
        cacheRows();
        instructionSetRows();
        rowsNoSourceCallsFor();
        rowOrder();
        return std::move(lines_);
    }

  private:
    // A difference where the registry or CPUID describe another processor than the other.
    enum class Emulation { irrelevant, knownDifference };

    // Comparing optionals means an absent row matches a source that expects no row (nullopt), and
    // a present row never does.
    void compare(std::string_view row, std::string source,
                 const std::optional<std::string>& expected,
                 Emulation emulation = Emulation::irrelevant, std::string note = {}) {
        const auto reported = report_.value(row);
        Verdict verdict = reported == expected ? Verdict::same : Verdict::differs;
        // A difference becomes a known one only for CPUID-based comparisons, and only when
        // emulatedOn names a host. On a native machine it stays a failure.
        if (verdict == Verdict::differs && emulation == Emulation::knownDifference &&
            !seen_.emulatedOn.empty()) {
            verdict = Verdict::knownDifference;
            note = "under x64 emulation on " + seen_.emulatedOn +
                   ", where CPUID describes the emulated processor" +
                   (note.empty() ? "" : "; " + note);
        }
        // An agreeing line carries no note, so a flag-difference note passed in is discarded.
        if (verdict == Verdict::same) {
            note.clear();
        }
        // Both sides go through shownValue, so an absent row shows as "no row" on the line.
        add({std::string(row), shownValue(reported), std::move(source), shownValue(expected),
             verdict, std::move(note)});
    }

    void skip(std::string_view row, std::string source, std::string reason) {
        add({std::string(row), {}, std::move(source), {}, Verdict::skipped, std::move(reason)});
    }

    // Information lines never fail the run; the verdict only records whether the SMBIOS-backed
    // figure agrees.
    void inform(std::string_view row, std::string source, const std::string& expected) {
        const auto reported = report_.value(row);
        add({std::string(row), shownValue(reported), std::move(source), shownValue(expected),
             reported == expected ? Verdict::informationSame : Verdict::informationDiffers,
             "SMBIOS, which a virtual machine fills from its virtual firmware"});
    }

    void add(CheckLine line) { lines_.push_back(std::move(line)); }

    void architecture() {
        compare("Architecture", "the instruction set the check was built for", "amd64");
    }

    void logicalProcessors() {
        const std::string wmiSource = "WMI Win32_Processor.NumberOfLogicalProcessors, summed";
        const std::string affinitySource = "GetProcessAffinityMask, processors of this process";
        // WMI is preferred. When the affinity mask is partial or WMI gave no answer, the WMI line
        // becomes a skip and this process's processor count is compared instead. The early return
        // keeps both sources from being compared.
        if (!seen_.affinity.partial.empty()) {
            skip("CPU(s)", wmiSource, seen_.affinity.partial);
        } else if (!seen_.wmi.logicalProcessors) {
            skip("CPU(s)", wmiSource, seen_.wmi.logicalProcessors.error());
        } else {
            compare("CPU(s)", wmiSource, std::to_string(*seen_.wmi.logicalProcessors));
            return;
        }
        compare("CPU(s)", affinitySource, std::to_string(seen_.affinity.processors));
    }

    void registryText(std::string_view row, std::string_view name,
                      const Answer<std::optional<std::string>>& answer) {
        const std::string source = "registry " + std::string(name);
        if (!answer) {
            skip(row, source, answer.error());
            return;
        }
        // A registry value that answered but is absent is compared as "unknown", so the report
        // must say "unknown" to agree.
        compare(row, source, answer->value_or("unknown"));
    }

    void registryRows() {
        const auto& registry = seen_.registry;
        registryText("Vendor ID", "VendorIdentifier", registry.vendorIdentifier);
        registryText("Model name", "ProcessorNameString", registry.processorNameString);
        struct Identity {
            std::string_view row;
            std::string_view word; // in the registry's Identifier
            std::string_view fromCPUID;
            std::uint32_t number;
        };
        const std::array<Identity, 3> identity = {{
            {"CPU family", "Family", "display family", displayFamily(seen_.cpuid)},
            {"Model", "Model", "display model", displayModel(seen_.cpuid)},
            {"Stepping", "Stepping", "stepping", stepping(seen_.cpuid)},
        }};
        // Each of the three rows gets two lines: the digits after its word in the registry
        // Identifier, and the CPUID leaf 1 figure. Under emulation the CPUID figure may be a known
        // difference, since CPUID then describes another processor.
        for (const auto& [row, word, fromCPUID, number] : identity) {
            const std::string source = "registry Identifier, after \"" + std::string(word) + "\"";
            if (!registry.identifier) {
                skip(row, source, registry.identifier.error());
            } else {
                // An Identifier that answered but is absent gives "unknown", as does whatever
                // identifierNumber returns nothing for.
                const auto digits = *registry.identifier
                                        ? identifierNumber(**registry.identifier, word)
                                        : std::nullopt;
                compare(row, source, digits.value_or("unknown"));
            }
            compare(row, "CPUID leaf 1, " + std::string(fromCPUID), std::to_string(number),
                    Emulation::knownDifference);
        }
    }

    void topologyRows() {
        constexpr std::array<std::string_view, 5> rows = {
            "Socket(s)", "Core(s)", "Core(s) per socket", "Thread(s) per core", "NUMA node(s)"};
        // Without topology records all five rows are skipped with the same reason. The WMI lines
        // below are added either way.
        if (!seen_.topology) {
            for (const auto row : rows) {
                skip(row, "the topology records", seen_.topology.error());
            }
        } else {
            const TopologyCounts& counts = *seen_.topology;
            const std::string& source = counts.source;
            compare("Socket(s)", source + " package records", countText(counts.packages));
            compare("Core(s)", source + " core records", countText(counts.cores));
            compare("Core(s) per socket", source + " cores per package",
                    quotientText(counts.cores, counts.packages));
            // The expected figure uses this process's processor count over the core records, so,
            // like CPU(s), it depends on the affinity mask.
            compare("Thread(s) per core",
                    "processors of this process per " + source + " core record",
                    quotientText(seen_.affinity.processors, counts.cores));
            compare("NUMA node(s)", source + " NUMA node records", countText(counts.numaNodes));
        }
        // The WMI counts are informational only. When WMI fails they become a skip, never a
        // difference.
        if (seen_.wmi.processors) {
            inform("Socket(s)", "WMI Win32_ComputerSystem.NumberOfProcessors",
                   std::to_string(*seen_.wmi.processors));
        } else {
            skip("Socket(s)", "WMI Win32_ComputerSystem.NumberOfProcessors",
                 seen_.wmi.processors.error());
        }
        if (seen_.wmi.cores) {
            inform("Core(s)", "WMI Win32_Processor.NumberOfCores, summed",
                   std::to_string(*seen_.wmi.cores));
        } else {
            skip("Core(s)", "WMI Win32_Processor.NumberOfCores, summed", seen_.wmi.cores.error());
        }
    }

    void megahertz() {
        const auto& answer = seen_.registry.megahertz;
        if (!answer) {
            skip("CPU max MHz", "registry ~MHz", answer.error());
            return;
        }
        // An ~MHz value that answered but is absent expects no CPU max MHz row.
        compare("CPU max MHz", "registry ~MHz",
                *answer ? std::optional(std::to_string(**answer)) : std::nullopt);
    }

    void cacheRows() {
        // Without topology only the cache rows the report has can be named, and each is skipped. A
        // label that stands twice is skipped twice.
        if (!seen_.topology) {
            for (const auto& row : report_.rows) {
                if (cacheLabelKey(row.label)) {
                    skip(row.label, "the topology records", seen_.topology.error());
                }
            }
            return;
        }
        const std::string source = seen_.topology->source + " cache records";
        std::map<std::pair<std::uint64_t, std::string>, std::uint64_t> totals;
        // Records of the same level and kind are summed: four L2 records of 524288 bytes give one
        // L2 total of 2097152, which is compared as binarySize(2097152).
        for (const auto& [key, bytes] : seen_.topology->cacheBytes) {
            totals[{key.level, cacheKind(key.type)}] += bytes;
        }
        std::map<std::pair<std::uint64_t, std::string>, std::string> labels;
        for (const auto& [key, bytes] : totals) {
            labels[key] = cacheLabel(key.first, key.second);
        }
        // emplace keeps the label already made from totals, so report cache rows only add keys the
        // records lack. Those rows compare against no row and differ. The map is ordered by level,
        // then kind.
        for (const auto& row : report_.rows) {
            if (const auto key = cacheLabelKey(row.label)) {
                labels.emplace(*key, row.label);
            }
        }
        for (const auto& [key, label] : labels) {
            const auto total = totals.find(key);
            compare(label, source,
                    total == totals.end() ? std::nullopt
                                          : std::optional(binarySize(total->second)));
        }
    }

    void instructionSetRows() {
        // flagNames comes back sorted, so the whole-row Flags comparison also requires the
        // report's names in that order.
        const auto flags = flagNames(seen_.cpuid);
        const std::string fromFlags = virtualization(flags);
        // vmx wins over svm when both are set. With neither set, no Virtualization row is
        // expected.
        compare("Virtualization", "CPUID leaf 1 ECX bit 5 (VMX), leaf 0x80000001 ECX bit 2 (SVM)",
                fromFlags.empty() ? std::nullopt : std::optional(fromFlags));

        const bool hypervisor = hypervisorBit(seen_.cpuid);
        // With bit 31 clear the report must have no Hypervisor row; with it set, the row must show
        // hypervisorName's text.
        compare("Hypervisor", "CPUID leaf 1 ECX bit 31, leaf 0x40000000",
                hypervisor ? std::optional(hypervisorName(seen_.cpuid)) : std::nullopt);
        hypervisorFromWMI(hypervisor);

        const auto reported = report_.value("Flags");
        const auto reportedFlags = splitFlags(reported.value_or(""));
        // The flag-difference note is worked out before the verdict is known. It survives only if
        // the row differs or is a known difference.
        compare("Flags", "CPUID leaves 1, 7 and 0x80000001",
                flags.empty() ? std::nullopt : std::optional(joined(flags)),
                Emulation::knownDifference, flagDifference(reportedFlags, flags));
        // A name no CPUID bit stands for is wrong whatever processor CPUID describes.
        std::vector<std::string> unknown;
        // Each distinct unknown name yields one oneName line that differs even under emulation;
        // repeats of a name add nothing.
        for (const auto& flag : reportedFlags) {
            if (!isFlagName(flag) && std::ranges::find(unknown, flag) == unknown.end()) {
                unknown.push_back(flag);
                add({"Flags",
                     shownValue(flag),
                     "the check's table of flags",
                     "no such name",
                     Verdict::differs,
                     {},
                     Coverage::oneName});
            }
        }
        // For each feature number Windows reports present and windowsFeatures knows, the report
        // must list the matching flag; unknown numbers are ignored. A missing flag is a known
        // difference under emulation and a difference otherwise. These oneName lines never check
        // Flags by themselves.
        for (const std::uint32_t number : seen_.presentFeatures) {
            const auto feature =
                std::ranges::find(windowsFeatures(), number, &WindowsFeature::number);
            if (feature == windowsFeatures().end()) {
                continue;
            }
            const bool listed =
                std::ranges::find(reportedFlags, feature->flag) != reportedFlags.end();
            const std::string flag(feature->flag);
            Verdict verdict = listed ? Verdict::same : Verdict::differs;
            std::string note;
            if (!listed && !seen_.emulatedOn.empty()) {
                verdict = Verdict::knownDifference;
                note = "under x64 emulation on " + seen_.emulatedOn;
            }
            // The reported side reads "no <flag>" when the report lacks the flag.
            add({"Flags", listed ? shownValue(flag) : "no " + flag,
                 "IsProcessorFeaturePresent(" + std::to_string(number) + ", " +
                     std::string(feature->name) + ")",
                 "present, so " + shownValue(flag), verdict, std::move(note), Coverage::oneName});
        }
    }

    void hypervisorFromWMI(bool hypervisor) {
        const std::string source = "WMI Win32_ComputerSystem.HypervisorPresent";
        const auto& answer = seen_.wmi.hypervisorPresent;
        if (!answer) {
            skip("Hypervisor", source, answer.error());
            return;
        }
        // A WMI answer that contradicts CPUID's bit is treated as not answering rather than as a
        // difference, so it cannot fail the run.
        if (*answer != hypervisor) {
            skip("Hypervisor", source,
                 std::string("it says ") + (*answer ? "TRUE" : "FALSE") +
                     " while CPUID leaf 1 ECX bit 31 is " + (hypervisor ? "set" : "clear") +
                     ", so it is taken as not answering");
            return;
        }
        const auto reported = report_.value("Hypervisor");
        // Only the presence of the Hypervisor row is checked here, not its text.
        add({"Hypervisor",
             shownValue(reported),
             source,
             hypervisor ? "TRUE, so a row" : "FALSE, so no row",
             reported.has_value() == hypervisor ? Verdict::same : Verdict::differs,
             {}});
    }

    // Rows of a name no report has, and rows that stand more than once.
    void rowsNoSourceCallsFor() {
        // Each label is handled once, at its first row, so a repeated label gives at most one
        // count line and one unknown-name line.
        std::vector<std::string> seenLabels;
        for (const auto& row : report_.rows) {
            if (std::ranges::find(seenLabels, row.label) != seenLabels.end()) {
                continue;
            }
            seenLabels.push_back(row.label);
            if (!rank(row.label)) {
                add({row.label, shownValue(row.value), "the rows a report has", "no row",
                     Verdict::differs, "no source calls for a row of this name"});
            }
            if (const std::size_t times = report_.count(row.label); times > 1) {
                add({row.label,
                     std::to_string(times) + " rows",
                     "the rows a report has",
                     "one row",
                     Verdict::differs,
                     {}});
            }
        }
    }

    void rowOrder() {
        // previous is only ever set to a row that has a rank, so rows of unknown names are passed
        // over and rank(previous->label) below always holds a value.
        const ReportRow* previous = nullptr;
        for (const auto& row : report_.rows) {
            const auto here = rank(row.label);
            if (!here) {
                continue;
            }
            // Only neighbouring ranked rows are compared. Rows "Flags" (16) then "Architecture"
            // (0) give one line for Architecture. A repeated label ranks equal, so it is not
            // reported here.
            if (previous != nullptr && *here < *rank(previous->label)) {
                add({row.label,
                     "after " + shownLabel(previous->label),
                     "the order of a report's rows",
                     "before it",
                     Verdict::differs,
                     {}});
            }
            previous = &row;
        }
    }

    const Report& report_;
    const Observations& seen_;
    std::vector<CheckLine> lines_;
};

} // namespace

// Each call builds a fresh Comparison, so no lines carry over between reports.
std::vector<CheckLine> compareReport(const Report& report, const Observations& seen) {
    return Comparison(report, seen).run();
}

RowStanding rowStanding(const Report& report, const Observations& seen,
                        const std::vector<CheckLine>& lines) {
    std::vector<std::string> labels;
    labels.reserve(report.rows.size());
    for (const auto& row : report.rows) {
        labels.push_back(row.label);
    }
    // uncheckedRows takes the report's labels in report order, and adds the rows named only in the
    // lines.
    RowStanding standing{uncheckedRows(labels, lines), {}};
    // Under emulation CPUID's flags are a known difference, so no source compares the row whole;
    // the names IsProcessorFeaturePresent confirms are then all that can be checked of it.
    const auto flags = std::ranges::find(standing.unchecked, "Flags", &UncheckedRow::row);
    // On a native machine, or when Flags is not among the unchecked rows, the standing is returned
    // as it is.
    if (seen.emulatedOn.empty() || flags == standing.unchecked.end()) {
        return standing;
    }
    // Counts the oneName Flags lines that agree. The unknown-name lines always differ, so only
    // IsProcessorFeaturePresent confirmations are counted.
    const auto confirmed = std::ranges::count_if(lines, [](const CheckLine& line) {
        return line.row == "Flags" && line.coverage == Coverage::oneName &&
               line.verdict == Verdict::same;
    });
    // With no confirmation Flags stays unchecked, so exitStatus gives 3 unless some row differs.
    if (confirmed == 0) {
        return standing;
    }
    // The denominator counts every word of the report's Flags, repeats included: 9 confirmed out
    // of 41 words gives "9 of 41 names".
    const auto names = splitFlags(report.value("Flags").value_or("")).size();
    standing.partlyChecked.push_back({"Flags", "under x64 emulation, " + std::to_string(confirmed) +
                                                   " of " + std::to_string(names) +
                                                   " names against IsProcessorFeaturePresent"});
    // With its unchecked entry erased, the partly checked Flags row no longer fails the run by
    // itself.
    standing.unchecked.erase(flags);
    return standing;
}

} // namespace crosscheck
