#include "schema/array/boot_settings.h"

#include "commands/bmic/controller_commands.h"
#include "common/hex.h"
#include "common/sync/signals_held_back.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

#include <algorithm>
#include <array>
#include <span>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

using VolumeIdentifier = std::array<std::uint8_t, sizeof(CONTROLLER_PARAMETERS::sPrimaryBootLUN)>;

bool hasIdentifier(const LogicalDrive* drive)
{
    return drive && drive->HasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
}

/// All zero, which names no volume, where the drive has no identifier.
VolumeIdentifier identifierOf(const LogicalDrive* drive)
{
    VolumeIdentifier identifier{};
    if (hasIdentifier(drive))
        HexStringToBuffer(drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), identifier);
    return identifier;
}

bool replaceIfEqual(std::span<std::uint8_t> bootVolume, const VolumeIdentifier& leaving,
                    const VolumeIdentifier& successor)
{
    if (!std::ranges::equal(bootVolume, leaving))
        return false;
    std::ranges::copy(successor, bootVolume.begin());
    return true;
}

bool sendControllerParameters(BMICDevice& transport, const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters)
{
    return SetControllerCommand<SetControllerParametersTrait>(parameters).execute(transport);
}

} // namespace

BootSettingsHandOver handOverBootSettings(LogicalDrive& leaving, const LogicalDrive* successor)
{
    const auto controller = findController(leaving);
    if (!controller ||
        !controller->HasAttributeValue(ATTR_NAME_BOOT_VOLUME_SUPPORTED, ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE) ||
        !hasIdentifier(&leaving))
        return {};

    SenseControllerCommand<SenseControllerParametersTrait> sense;
    if (!sense.execute(leaving))
        return {.mayStillName = true};

    const VolumeIdentifier gone = identifierOf(&leaving);
    const VolumeIdentifier next = identifierOf(successor);
    Common::copy_ptr<CONTROLLER_PARAMETERS> changed = sense.buffer();
    const bool wasPrimary = replaceIfEqual(changed->sPrimaryBootLUN, gone, next);
    const bool wasSecondary = replaceIfEqual(changed->sSecondaryBootLUN, gone, next);
    if (!wasPrimary && !wasSecondary)
        return {};
    Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
    const bool isWritten = sendControllerParameters(leaving, changed);
    return {sense.buffer(), isWritten, !isWritten, wasPrimary, wasSecondary, hasIdentifier(successor)};
}

bool restoreBootSettings(LogicalDrive& drive, const BootSettingsHandOver& handOver)
{
    return handOver.former && sendControllerParameters(drive, *handOver.former);
}

} // namespace Schema
