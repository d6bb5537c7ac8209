/*
 * Bundles this machine's Windows calls and the CPUID instruction into one MachineAnswers; the
 * functions are handed over uncalled, and only the registry runner is built now, deferring its
 * search for reg.
 */
#include "platform/machine_answers_win.h"

#include "platform/logical_cpus_win.h"
#include "platform/registry_win.h"
#include "platform/topology_win.h"
#include "probe/cpuid_amd64.h"
#include "windows/system_message_win.h"

namespace chipsheet {

MachineAnswers liveMachineAnswers() {
    return {
        .processAffinity = readProcessAffinity,
        .processorCount = numberOfProcessors,
        .topologyQuery = topologyQuery,
        .messageText = systemMessageText,
        .cpuid = cpuid,
        .regRuns = cpuRegistryRuns(),
    };
}

} // namespace chipsheet
