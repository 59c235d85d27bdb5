// A controller's power modes and consumption.
#include "commands/bmic/power_commands.h"
#include "interface/more/controller_info.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"
#include "schema/controller/setting_codes.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr std::size_t kPowerModesByte = 10; // pbFeaturesSupported
constexpr Core::FlagBit kSupportedModes[] = {
    {0x07, ATTR_NAME_POWER_MODE_SUPPORTED},
    {0x01, ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED},
    {0x02, ATTR_NAME_POWER_MODE_LOW_SUPPORTED},
    {0x04, ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED},
};

// dwWarningMap
constexpr std::uint32_t kRebootRequired = 1U << 0;
constexpr std::uint32_t kRebootSavesPower = 1U << 4;
constexpr std::uint32_t kRebootGainsPerformance = 1U << 5;
constexpr Core::FlagBit kWarnings[] = {
    {1U << 1, ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE},
    {1U << 2, ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE},
    {1U << 3, ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE},
};

constexpr std::uint32_t kConsumptionUnknown = 0xFFFFFFFF;

const char* powerModeValue(std::uint32_t code)
{
    return code == 0 ? ATTR_VALUE_POWER_MODE_INVALID : Core::valueFor(Schema::SettingCodes::kPowerModes, code);
}

const char* rebootWarning(std::uint32_t warnings)
{
    if (!(warnings & kRebootRequired))
        return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED;
    if (warnings & kRebootSavesPower)
        return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS;
    if (warnings & kRebootGainsPerformance)
        return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE;
    return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON;
}

void readConsumption(Controller& controller)
{
    controller.RemoveAttribute(ATTR_NAME_POWER_CONSUMPTION);
    GetTotalBoardPower sense;
    if (!sense.execute(controller))
        return;

    const std::uint32_t consumption = sense.payload().dwTotalBoardPower;
    controller.SetAttribute(ATTR_NAME_POWER_CONSUMPTION, consumption == kConsumptionUnknown ? 0 : consumption);
}

void readPowerMode(Controller& controller)
{
    removeFlags(controller, kWarnings);
    removeAttributes(controller, {ATTR_NAME_POWER_MODE_OPERATIONAL, ATTR_NAME_POWER_MODE_CONFIGURED,
                                  ATTR_NAME_POWER_MODE_WARNING_REBOOT});
    GetPowerMode sense;
    if (!sense.execute(controller))
        return;

    const GET_POWER_MODE& modes = sense.payload();
    controller.AddAttribute(ATTR_NAME_POWER_MODE_OPERATIONAL, powerModeValue(modes.dwPowerModeOperational));
    controller.AddAttribute(ATTR_NAME_POWER_MODE_CONFIGURED, powerModeValue(modes.dwPowerModeConfigured));
    controller.SetAttribute(ATTR_NAME_POWER_MODE_WARNING_REBOOT, rebootWarning(modes.dwWarningMap));
    controller.SetFlags(kWarnings, modes.dwWarningMap);
}

} // namespace

void readPowerSettings(Controller& controller, const Identity& identity)
{
    controller.SetFlags(kSupportedModes, identity.pbFeaturesSupported[kPowerModesByte]);
    readConsumption(controller);
    readPowerMode(controller);
}

} // namespace Operations::ControllerInfo
