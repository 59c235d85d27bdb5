// The configuration mode of an enclosure processor. A zoning backplane knows two modes, and reports only the one.
#include "schema/enclosure/product_ids.h"
#include "sim/firmware/scsi.h"
#include "sim/model/machine.h"
#include "sim/model/stored_state.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::size_t kModeByte = 2;
constexpr std::size_t kCommandByte = 6;
constexpr std::uint8_t kSetMode = 0x10;
constexpr std::uint8_t kSenseMode = 0x11;
constexpr std::uint8_t kZoned = 2;
constexpr std::uint8_t kHighestMode = 7;

struct ProcessorMode {
    static constexpr std::string_view kKey = "configurationMode";

    std::uint8_t saved = 0;
    std::uint8_t current = 0;

    void describe(Keys& keys)
    {
        keys("saved", saved);
        keys("current", current);
    }
};

bool isOneOf(const Device& device, std::initializer_list<std::string_view> productIds)
{
    return std::ranges::any_of(productIds, [&](std::string_view id) {
        return id.starts_with(device.model) && id.find_first_not_of(' ', device.model.size()) == id.npos;
    });
}

bool hasZoning(const Device& device)
{
    return isOneOf(device,
                   {PRODUCT_ID_ZONING_BACKPLANE_1, PRODUCT_ID_ZONING_BACKPLANE_2, PRODUCT_ID_ZONING_BACKPLANE_3});
}

bool hasModes(const Device& device)
{
    return isOneOf(device, {PRODUCT_ID_VIRMOTH, PRODUCT_ID_WELKARN});
}

Outcome senseMode(ScsiRequest& request)
{
    const Device& device = *request.unit.device;
    const auto& mode = device.state<ProcessorMode>();
    if (hasZoning(device))
        return request.answer(Bytes{mode.saved, 0});
    if (hasModes(device))
        return request.answer(Bytes{mode.saved, mode.current, 0, 0});
    return rejected("the processor has no modes", kInvalidOpcode);
}

Outcome setMode(ScsiRequest& request)
{
    Device& device = *request.unit.device;
    const std::uint8_t mode = request.cdb[kModeByte];
    if (!(hasZoning(device) && (mode == 0 || mode == kZoned)) && !(hasModes(device) && mode <= kHighestMode))
        return rejected("the processor has no such mode", kInvalidFieldInCdb);

    device.state<ProcessorMode>().saved = mode;
    return good();
}

void adoptSavedModes(Controller& controller)
{
    for (Device& device : controller.devices) {
        if (hasModes(device))
            device.state<ProcessorMode>().current = device.state<ProcessorMode>().saved;
    }
}

const StoredState<Device, ProcessorMode> kStored;
const OnRestart kRestart{adoptSavedModes};

const ScsiCommands kCommands{
    {0x26, Direction::In, senseMode, 0, cdbByteIs<kCommandByte, kSenseMode>, kSep},
    {0x27, Direction::None, setMode, 0, cdbByteIs<kCommandByte, kSetMode>, kSep},
};

} // namespace
} // namespace Sim
