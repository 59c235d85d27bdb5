#include "operations/info/controller/read_controller_info.h"

#include "commands/bmic/controller_commands.h"
#include "core/operation_context.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/readers.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/bus_rescan.h"

using namespace Interface::Vocabulary;
using namespace Operations::ControllerInfo;

namespace Operations {
namespace {

constexpr IdentityBit kReportsExpansionAbility = yetMoreFlag(22);
constexpr IdentityBit kInUnsupportedZmrMode = evenMoreFlag(8);
constexpr std::uint32_t kTransformsWithoutBattery = 1U << 5; // dwSupportFlags

constexpr IdentityFlag kFlagsOfEveryMode[] = {
    {ATTR_NAME_PMS_RUNNING, taskFlag(10)},
    {ATTR_NAME_DRIVE_ERASE_SUPPORTED, featureBit(0, 0)},
    {ATTR_NAME_DRIVE_ERASE_ENABLED, featureBit(0, 1)},
};

void rescanBusIfAsked(Controller& controller)
{
    const Schema::BusRescanSwitches& switches = Schema::busRescanSwitches();
    if (switches.afterWrite && switches.beforeDiscovery)
        controller.rescan();
}

void readExpansionAbility(Controller& controller)
{
    SenseControllerCommand<SenseExpansionAbilityTrait> sense;
    if (!sense.execute(controller))
        return;
    controller.SetExpansionAbilityFlag(sense.payload().dwSupportFlags & kTransformsWithoutBattery);
    controller.SetExpansionAbilities(sense.payload().dwExpansionMemorySize);
}

/// What the controller tells of itself in whatever mode it runs.
void readCondition(Controller& controller, const Identity& identity)
{
    if (kReportsExpansionAbility.holdsFor(identity))
        readExpansionAbility(controller);

    // This model must not be configured until it encrypts.
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_BEXOLA)) {
        controller.SetOrRemove(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, !kEncryptionEnabled.holdsFor(identity),
                               ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE);
    }
    if (kInUnsupportedZmrMode.holdsFor(identity))
        controller.SetControllerState(ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE);

    publishFlags(controller, identity, kFlagsOfEveryMode);
    readHBAModeSettings(controller, identity);
    if (ReadArrayControllerInfo::isNotInHbaMode(identity))
        readDisabledConfigurationStatus(controller, identity);
}

bool hasConfigurationOfLaterVersion(Controller& controller, const Identity& identity)
{
    unsigned drivesLeft = configuredLogicalDrives(identity);
    for (std::uint16_t number = 0; number < controller.getMaxLogicalDrives() && drivesLeft > 0; ++number) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
        if (!sense.execute(controller) || sense.payload().wAssignedDrives == 0)
            continue;
        if (Schema::LogicalDrive::IsOfLaterConfigVersion(sense.payload()))
            return true;
        --drivesLeft;
    }
    return false;
}

/// The state of a controller that is beyond what we understand, and so is read no further.
std::optional<std::string> findUnsupportedState(Controller& controller, const Identity& identity)
{
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_UNKNOWN))
        return ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE;
    if (hasConfigurationOfLaterVersion(controller, identity))
        return ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION;
    return std::nullopt;
}

/// Sends the commands without which the read fails. Nothing follows the first failure.
void readSensedSettings(Controller& controller, const Identity& identity, Core::OperationReturn& result)
{
    const auto sensed = [&](BmicCommand& command) {
        executeAndReport(command, controller, result);
        return result.IsSuccess();
    };
    const bool hasArrays = ReadArrayControllerInfo::isNotInHbaMode(identity);
    const bool hasMonitoring =
        hasArrays && !controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK);

    SenseControllerCommand<SenseSubsystemInformationTrait> senseSubsystem;
    if (!sensed(senseSubsystem))
        return;
    const SUBSYSTEM_PARAMETERS& subsystem = senseSubsystem.payload();
    readSubsystemParameters(controller, subsystem);
    if (ReadArrayControllerInfo::hasExtraControllerFlags(identity))
        controller.SetAttribute(ATTR_NAME_CONTROLLER_CURRENT_POWER_MW, subsystem.dwCurrentControllerPowermW);

    if (SenseControllerCommand<SenseControllerCacheConfigStatusTrait> cache; hasArrays && sensed(cache))
        readCacheStatus(controller, cache.payload(), identity, subsystem);
    if (SenseControllerCommand<SenseControllerParametersTrait> parameters; sensed(parameters))
        readControllerParameters(controller, identity, parameters.payload(), subsystem);
    if (SenseControllerCommand<SenseSurfaceStatusTrait> surface; hasArrays && sensed(surface))
        readSurfaceAnalysisSettings(controller, identity, surface.payload());
    if (SenseControllerCommand<SenseMNPStatusTrait> monitoring; hasMonitoring && sensed(monitoring))
        readMNPStatus(controller, identity, monitoring.payload());
}

void readFirmware(Controller& controller, const Common::copy_ptr<Identity>& identify, Core::OperationReturn& result)
{
    readCondition(controller, *identify);
    if (const auto state = findUnsupportedState(controller, *identify)) {
        controller.SetControllerState(*state);
    } else {
        readFeatureSupport(controller, identify);
        readSensedSettings(controller, *identify, result);
    }
    readPowerSettings(controller, *identify);
}

} // namespace

bool ReadArrayControllerInfo::hasEvenMoreControllerFlags(const IDENTIFY_CONTROLLER& identity)
{
    return evenMoreControllerFlags(identity).has_value();
}

bool ReadArrayControllerInfo::hasExtraControllerFlags(const IDENTIFY_CONTROLLER& identity)
{
    return extraControllerFlags(identity).has_value();
}

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    const bool isIdentified = executeAndReport(identify, controller, result);
    if (!isIdentified)
        identify.buffer() = Common::copy_ptr<Identity>::zeroed(); // Read on, as of a controller without features.

    if (getContext()->IsBottomUp()) {
        if (isNotInHbaMode(identify.payload()))
            readConfigurationCounts(controller);
        return result;
    }

    rescanBusIfAsked(controller);
    controller.SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
    controller.RemoveAttribute(ATTR_NAME_CONTROLLER_STATE);
    readModel(controller);
    if (!controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN))
        readFirmware(controller, identify.buffer(), result);

    if (!result.IsSuccess())
        controller.SetControllerState(ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    if (!isIdentified)
        controller.ForgetConfiguredLogicalDrives();
    return result;
}

} // namespace Operations
