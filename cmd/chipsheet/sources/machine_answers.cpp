#include "sources/machine_answers.h"

#include "description/processor_registry.h"
#include "probe/instruction_info.h"

#include <memory>
#include <utility>

namespace chipsheet {

CPUSources cpuSourcesFrom(MachineAnswers answers) {
    // One set of answers behind all four sources: an answer may keep what it learnt at one
    // call for the next, as the live reg runs keep the search they made at the first.
    const auto asked = std::make_shared<const MachineAnswers>(std::move(answers));
    return CPUSources{
        .logicalCPUCount =
            [asked] { return countLogicalCPUs(asked->processAffinity(), asked->processorCount); },
        .fillTopology = [asked](cpuInfo& info) -> Result<void> {
            auto call = asked->topologyQuery();
            if (!call) {
                return std::unexpected(std::move(call.error()));
            }
            return fillTopologyFromCalls(*call, asked->messageText, info);
        },
        .queryCPURegistry = [asked] { return readProcessorValues(asked->regRuns); },
        .fillInstructionInfo =
            [asked](cpuInfo& info) { fillInstructionInfoFrom(asked->cpuid, info); },
    };
}

} // namespace chipsheet
