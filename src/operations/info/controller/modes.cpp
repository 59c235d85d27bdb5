// Whether a controller builds arrays, hands its drives to the host, or does either port by port.
#include "commands/bmic/controller_commands.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"
#include "schema/controller/setting_codes.h"

#include <set>

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace Operations {
namespace {

/// Of a controller and of a port.
enum Mode : std::uint8_t { kRaidMode = 0, kHbaMode = 1, kMixedMode = 2 };

} // namespace

bool ReadArrayControllerInfo::hasCurrentControllerMode(const IDENTIFY_CONTROLLER& identity)
{
    return currentControllerMode(identity).has_value();
}

bool ReadArrayControllerInfo::isNotInHbaMode(const IDENTIFY_CONTROLLER& identity)
{
    const std::uint8_t mode = currentControllerMode(identity).value_or(kRaidMode);
    return mode == kRaidMode || mode == kMixedMode;
}

} // namespace Operations

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityBit kHbaModeSupported = yetMoreFlag(25);
constexpr IdentityBit kMixedModeSupported = extraFlag(12);

constexpr Core::Choice kWholeControllerModes[] = {
    {kRaidMode, ATTR_VALUE_CONTROLLER_MODE_KORVANE},
    {kHbaMode, ATTR_VALUE_CONTROLLER_MODE_HBA},
};

constexpr Core::Choice kPendingModes[] = {
    {0, ATTR_VALUE_PENDING_CONTROLLER_MODE_KORVANE},
    {kHbaModeNext, ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA},
};

void publishRunningMode(Controller& controller, const Identity& identity)
{
    if (kMixedModeSupported.holdsFor(identity)) {
        controller.SetAttribute(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED);
    } else if (const auto mode = currentControllerMode(identity)) {
        controller.SetAttribute(ATTR_NAME_CONTROLLER_MODE,
                                Core::valueFor(kWholeControllerModes, *mode, ATTR_VALUE_CONTROLLER_MODE_UNKNOWN));
    }
}

void publishPendingMode(Controller& controller, const Identity& identity, std::uint8_t nextMode)
{
    const bool tellsModesApart = controller.IsAttributeTrue(ATTR_NAME_BRENNIC_MODE_SUPPORTED);
    const bool hbaModeNext = nextMode & (tellsModesApart ? kHbaModeNext : kNextModeBits);
    const bool hbaModeNow = currentControllerMode(identity) == kHbaMode;
    controller.SetFlag(ATTR_NAME_HBA_MODE_ENABLED, hbaModeNext);
    controller.SetFlag(ATTR_NAME_HBA_MODE_CHANGED, hbaModeNext != hbaModeNow);

    if (tellsModesApart) {
        controller.SetFlag(ATTR_NAME_HBA_MIXED_MODE_ENABLED, nextMode & kMixedModeNext);
        controller.SetAttribute(ATTR_NAME_PENDING_CONTROLLER_MODE,
                                Core::valueFor(kPendingModes, nextMode, ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN));
    }
}

} // namespace

void readHBAModeSettings(Controller& controller, const Identity& identity)
{
    const bool hasHbaMode = kHbaModeSupported.holdsFor(identity);
    controller.SetFlag(ATTR_NAME_HBA_MODE_SUPPORTED, hasHbaMode);
    controller.SetFlag(ATTR_NAME_BRENNIC_MODE_SUPPORTED,
                       hasHbaMode && ReadArrayControllerInfo::hasCurrentControllerMode(identity));
    controller.SetFlag(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, kMixedModeSupported.holdsFor(identity));
    publishRunningMode(controller, identity);

    SenseControllerCommand<SenseControllerParametersTrait> sense;
    if (sense.execute(controller)) {
        publishPendingMode(controller, identity, sense.payload().bNVRAMFlags & kNextModeBits);
        return;
    }
    // A mode that could not be read is none: what an earlier reading found may have changed since.
    removeAttributes(controller, {ATTR_NAME_HBA_MODE_ENABLED, ATTR_NAME_HBA_MODE_CHANGED,
                                  ATTR_NAME_HBA_MIXED_MODE_ENABLED, ATTR_NAME_PENDING_CONTROLLER_MODE});
}

void readPortModes(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem)
{
    std::set<std::uint8_t> modes;
    for (const auto& port : std::span(subsystem.additionalInternalPortInfo, internalPortCount(subsystem)))
        modes.insert(port.bConnectionMode);
    for (const auto& port : std::span(subsystem.additionalExternalPortInfo, externalPortCount(subsystem)))
        modes.insert(port.bConnectionMode);

    const std::uint8_t commonMode = modes.size() == 1 ? *modes.begin() : std::uint8_t{kMixedMode};
    controller.SetFlag(ATTR_NAME_ALL_PORTS_MATCH, modes.size() <= 1);
    controller.SetAttribute(ATTR_NAME_CONTROLLER_MODE,
                            Core::valueFor(kWholeControllerModes, commonMode, ATTR_VALUE_CONTROLLER_MODE_MIXED));
}

} // namespace Operations::ControllerInfo
