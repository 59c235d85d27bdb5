#include "operations/config/modes/power_mode.h"

#include "commands/bmic/controller_commands.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace {

struct PowerMode {
    const char* value;
    const char* feature;
    bool isDefault = false;
};

constexpr PowerMode kOffers[] = {
    {ATTR_VALUE_POWER_MODE_LOW, ATTR_NAME_POWER_MODE_LOW_SUPPORTED},
    {ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, /*isDefault=*/true},
    {ATTR_VALUE_POWER_MODE_PERFORMANT, ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED},
};

} // namespace

Core::FilterReturn WriteSetPowerMode::availability(Schema::ArrayController& controller) const
{
    return Core::available().require(controller.IsAttributeTrue(ATTR_NAME_POWER_MODE_SUPPORTED),
                                     ATTR_VALUE_UNAVAILABLE_REASON_POWER_MODE_NOT_SUPPORTED,
                                     "The controller reports it does not support setting the power mode - "
                                     "(pIDControllerBuffer->pbFeaturesSupported[10] & (BIT0 | BIT1 | BIT2))");
}

void WriteSetPowerMode::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (!controller.HasAttribute(ATTR_NAME_POWER_MODE_OPERATIONAL))
        return;

    Core::Capability& modes = root.addClass(ATTR_NAME_POWER_MODE);
    for (const PowerMode& mode : kOffers) {
        const bool isCurrent = controller.HasAttributeValue(ATTR_NAME_POWER_MODE_OPERATIONAL, mode.value);
        if (controller.IsAttributeTrue(mode.feature))
            modes.addInstance(mode.value, {.isDefault = mode.isDefault, .isCurrent = isCurrent});
    }
}

Core::OperationReturn WriteSetPowerMode::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_POWER_MODE))
        return Core::missingArgument(ATTR_NAME_POWER_MODE);

    SetControllerCommand<SetPowerModeTrait> command;
    command.payload().dwPowerMode =
        Core::codeFor(kPowerModes, getArgumentValue(ATTR_NAME_POWER_MODE)).value_or(kBalancedPower);

    Core::OperationReturn result;
    executeAndReport(command, controller, result);
    return result;
}

} // namespace Operations
