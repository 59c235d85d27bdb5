#include "sim/bmic/controller/parameters.h"

#include "sim/bmic/answer.h"
#include "sim/bmic/modes.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kPriorityMedium = 64;
constexpr std::uint8_t kPriorityHigh = 118;
constexpr std::uint16_t kAutomaticQueueDepth = 0xFFFF;
constexpr std::uint8_t kPromptSeconds = 15;

struct NamedParameter {
    std::string_view key;
    std::size_t offset;
    std::size_t size;
};

#define PARAMETER(key, member)                                                              \
    NamedParameter                                                                          \
    {                                                                                       \
        key, offsetof(CONTROLLER_PARAMETERS, member), sizeof(CONTROLLER_PARAMETERS::member) \
    }

constexpr NamedParameter kNumbers[] = {
    PARAMETER("configurationFlags", bControllerConfigurationFlags),
    PARAMETER("queueDepth", wQueueDepth),
    PARAMETER("elevatorState", bElevatorState),
    PARAMETER("rebuildPriority", bRebuildPriority),
    PARAMETER("expandPriority", bExpandPriority),
    PARAMETER("postPromptTimeout", bPOSTPromptTimeout),
    PARAMETER("driveConfigurationFlags", bDriveConfigurationFlags),
    PARAMETER("moreNvramFlags", dwMoreNVRAMFlags),
    PARAMETER("latencySetting", wElevatorLatencySetting),
};

constexpr NamedParameter kIdentifiers[] = {
    PARAMETER("primaryBootVolume", sPrimaryBootLUN),
    PARAMETER("secondaryBootVolume", sSecondaryBootLUN),
};

/// The block without the parameters that have a key, and without its trailing zeros.
Bytes unnamedBytes(ByteView block)
{
    Bytes rest(block.begin(), block.end());
    for (const std::span<const NamedParameter> named : {std::span<const NamedParameter>(kNumbers), {kIdentifiers}}) {
        for (const NamedParameter& parameter : named)
            putBytes(rest, parameter.offset, Bytes(parameter.size));
    }
    while (!rest.empty() && rest.back() == 0)
        rest.pop_back();
    return rest;
}

Outcome senseParameters(BmicRequest& request)
{
    Answer<CONTROLLER_PARAMETERS> answer(request.controller);
    *answer = request.controller.state<Parameters>().block;
    showPendingModes(request.controller, *answer);
    return answer.deliver(request);
}

Outcome setParameters(BmicRequest& request)
{
    auto parameters = request.payload<CONTROLLER_PARAMETERS>();
    if (const auto fault = takePendingModes(request.controller, parameters))
        return rejected(*fault);

    parameters.dwTotalStructureLength = 0; // No setting: every sense fills it in.
    request.controller.state<Parameters>().block = parameters;
    return good();
}

const StoredState<Controller, Parameters> kStored;

const BmicCommands kCommands{
    {0x63, Direction::Out, setParameters, sizeof(CONTROLLER_PARAMETERS)},
    {0x64, Direction::In, senseParameters},
};

} // namespace

Parameters::Parameters()
{
    block.bRebuildPriority = kPriorityHigh;
    block.bExpandPriority = kPriorityMedium;
    block.wQueueDepth = kAutomaticQueueDepth;
    block.bPOSTPromptTimeout = kPromptSeconds;
}

void Parameters::describe(Keys& keys)
{
    const ByteView held = bytesOfRecord(block);
    Bytes bytes = unnamedBytes(held);
    keys("otherBytes", bytes);
    bytes.resize(sizeof block);

    for (const NamedParameter& parameter : kNumbers) {
        std::uint32_t value = getLittle(held, parameter.offset, parameter.size);
        keys(parameter.key, value);
        if (std::uint64_t{value} >> 8 * parameter.size)
            keys.refuse(std::string(parameter.key) + " is too large");
        putLittle(bytes, parameter.offset, parameter.size, value);
    }
    for (const NamedParameter& parameter : kIdentifiers) {
        auto identifier = recordFrom<VolumeIdentifier>(held.subspan(parameter.offset));
        keys(parameter.key, identifier);
        putBytes(bytes, parameter.offset, identifier);
    }
    block = recordFrom<CONTROLLER_PARAMETERS>(bytes);
}

} // namespace Sim
