#include "operations/config/modes/controller_mode.h"

#include "common/numbers.h"
#include "operations/config/settings/parameter_block.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace {

constexpr float kFirstKaldrenVersionWithHbaMode = 4.86F;

} // namespace

Core::FilterReturn checkFirmwareHasHbaMode(const Core::Device& controller)
{
    const bool isKaldren = controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                        ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN);
    const bool alwaysHadIt = controller.HasAnyAttributeValue(
        ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK});
    const float version = stringToFloat(controller.GetValueFor(ATTR_NAME_FIRMWARE_VERSION));

    // Callers know the second comment as it is, although it says RUSTEMA for TAMBRELL.
    return Core::available()
        .require(controller.IsAttributeTrue(ATTR_NAME_HBA_MODE_SUPPORTED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                 "The controller is reporting it does not support HBA mode - "
                 "(pIDControllerBuffer->dwYetMoreControllerFlags & BIT25)",
                 "Upgrade the controller and/or FW")
        .require(
            alwaysHadIt || isKaldren, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
            "The operation is only supported on ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY: RUSTEMA, PRELLIK and KALDREN")
        .refuseIf(isKaldren && version < kFirstKaldrenVersionWithHbaMode, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                  "This Kaldren controller does not support HBA mode", "Upgrade the FW to 4.86 or later");
}

Core::FilterReturn checkNotEncrypting(const Core::Device& controller)
{
    return checkNotEncrypting(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED));
}

Core::FilterReturn checkNotEncrypting(bool isEncrypting)
{
    return Core::available().refuseIf(isEncrypting, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
                                      "Encryption is enabled on the controller", "Disable Encryption");
}

bool showsLogicalDrives(const Core::Device& controller)
{
    return Schema::shownLogicalDrives(controller).value_or(0) != 0;
}

Core::FilterReturn checkHasNoLogicalDrives(const Core::Device& controller)
{
    return checkHasNoLogicalDrives(!showsLogicalDrives(controller));
}

Core::FilterReturn checkHasNoLogicalDrives(bool hasNone)
{
    return Core::available().require(hasNone, ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES,
                                     "There are existing logical volumes on the controller",
                                     "Delete all arrays and volumes prior to switching to HBA mode");
}

void ControllerModeArgument::addTo(Core::Capability& root, const Core::Device& controller) const
{
    const bool isInHbaMode = controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
    root.addChoices(name, {hbaMode, arrayMode}, arrayMode, isInHbaMode ? hbaMode : arrayMode);
}

Core::OperationReturn ControllerModeArgument::store(const Core::DeviceOperation& operation,
                                                    Schema::ArrayController& controller) const
{
    Core::OperationReturn result;
    ParameterBlock parameters(controller, result);
    if (!result || !operation.hasArgument(name))
        return result;

    const std::string mode = operation.getArgumentValue(name);
    if (mode != hbaMode && mode != arrayMode)
        return Core::invalidArgument(name);

    const bool tellsModesApart = controller.IsAttributeTrue(ATTR_NAME_BRENNIC_MODE_SUPPORTED);
    assignBits(parameters->bNVRAMFlags, tellsModesApart ? kHbaModeNext : kNextModeBits, mode == hbaMode);
    parameters.send();
    return result;
}

} // namespace Operations
