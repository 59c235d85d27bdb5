// Controller, port and power modes.

#include "interface/more/controller_info.h"
#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_NAME_PORT_MODE, "Port Mode"},
    {ATTR_NAME_POWER_MODE_CONFIGURED, "Current Power Mode"},
    {ATTR_NAME_POWER_MODE_OPERATIONAL, "Pending Power Mode"},
    {ATTR_NAME_POWER_CONSUMPTION, "Power Consumption"},

    {ATTR_NAME_CONTROLLER_MODE, "Controller Mode"},
    {ATTR_VALUE_CONTROLLER_MODE_KORVANE, "RAID"},
    {ATTR_VALUE_CONTROLLER_MODE_HBA, "HBA"},
    {ATTR_VALUE_CONTROLLER_MODE_MIXED, "Mixed"},
    {ATTR_VALUE_CONTROLLER_MODE_UNKNOWN, "Unsupported"},

    {ATTR_NAME_PENDING_CONTROLLER_MODE, "Pending Controller Mode"},
    {ATTR_VALUE_PENDING_CONTROLLER_MODE_KORVANE, "RAID"},
    {ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA, "HBA"},
    {ATTR_VALUE_PENDING_CONTROLLER_MODE_MIXED, "Mixed"},
    {ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN, "Unknown"},

    {ATTR_NAME_HBA_MODE, "HBA Mode"},
    {ATTR_VALUE_HBA_MODE_ENABLE, "True"},
    {ATTR_VALUE_HBA_MODE_DISABLE, "False"},

    {ATTR_NAME_HBA_MODE_SUPPORTED, "HBA Mode Supported"},
    {ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE, "True"},
    {ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE, "False"},

    {ATTR_NAME_HBA_MODE_ENABLED, "HBA Mode Enabled"},
    {ATTR_VALUE_HBA_MODE_ENABLED_TRUE, "True"},
    {ATTR_VALUE_HBA_MODE_ENABLED_FALSE, "False"},

    {ATTR_NAME_HBA_MODE_CHANGED, "HBA mode Changed"},
    {ATTR_VALUE_HBA_MODE_CHANGED_TRUE, "True"},
    {ATTR_VALUE_HBA_MODE_CHANGED_FALSE, "False"},

    {ATTR_NAME_BRENNIC_MODE_SUPPORTED, "Brennic Mode Supported"},
    {ATTR_VALUE_BRENNIC_MODE_SUPPORTED_TRUE, "True"},
    {ATTR_VALUE_BRENNIC_MODE_SUPPORTED_FALSE, "False"},

    {ATTR_NAME_HBA_MIXED_MODE_ENABLED, "Mixed Mode Enabled"},
    {ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE, "True"},
    {ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE, "False"},

    {ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, "Mixed Mode Supported"},
    {ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE, "True"},
    {ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE, "False"},

    {ATTR_NAME_MIXED_MODE_ENABLED, "Mixed Mode Enabled"},
    {ATTR_VALUE_MIXED_MODE_ENABLED_TRUE, "True"},
    {ATTR_VALUE_MIXED_MODE_ENABLED_FALSE, "False"},

    {ATTR_NAME_PENDING_PORT_MODE, "Pending Port Mode"},
    {ATTR_VALUE_PENDING_PORT_MODE_KORVANE, "RAID"},
    {ATTR_VALUE_PENDING_PORT_MODE_HBA, "HBA"},
    {ATTR_VALUE_PENDING_PORT_MODE_MIXED, "Mixed"},
    {ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN, "Unknown"},

    {ATTR_NAME_PORT_MODE_CHANGED, "Port Mode Changed"},
    {ATTR_VALUE_PORT_MODE_CHANGED_TRUE, "True"},
    {ATTR_VALUE_PORT_MODE_CHANGED_FALSE, "False"},

    {ATTR_NAME_DRIVE_CONNECTOR_IN_HBA_MODE, "Drive Connector in HBA Mode"},
    {ATTR_VALUE_DRIVE_CONNECTOR_IN_HBA_MODE_TRUE, "True"},
    {ATTR_VALUE_DRIVE_CONNECTOR_IN_HBA_MODE_FALSE, "False"},

    {ATTR_NAME_DRIVE_EXPOSED_TO_OS, "Drive exposed to OS"},
    {ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE, "True"},
    {ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE, "False"},

    {ATTR_NAME_DRIVE_PORTS_MATCH, "Drive Port Match"},
    {ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE, "True"},
    {ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE, "False"},

    {ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, "Masked from HBA"},
    {ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE, "False"},
    {ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE,
     "The drive contains Korvane or Brennic configuration data and has been disabled in order to protect the "
     "configuration data. Please run the \"modify clearconfigdata\" command on the drive to re-enable it."},

    {ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED, "Enable/Disable Right Phys Supported"},
    {ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE, "Yes"},
    {ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_FALSE, "No"},

    {ATTR_NAME_RIGHT_PHYS_ENABLED, "Right Phys Enabled"},
    {ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE, "Yes"},
    {ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE, "No"},

    {ATTR_NAME_POWER_MODE, "Power Mode"},
    {ATTR_VALUE_POWER_MODE_INVALID, "Invalid"},
    {ATTR_VALUE_POWER_MODE_LOW, "MinPower"},
    {ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, "Balanced"},
    {ATTR_VALUE_POWER_MODE_PERFORMANT, "MaxPerformance"},

    {ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, "Power Mode Warning"},
    {ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_FALSE, "False"},
    {ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE, "The controller has crossed a critical temperature threshold and "
                                                     "performance has been reduced to prevent damaging components."},

    {ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, "Power Mode Status"},
    {ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE, "A new power mode was configured."},
    {ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_FALSE, "False"},

    {ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, "Power Mode Status"},
    {ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_FALSE, "False"},
    {ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE,
     "Drive configuration has changed while using configuration based power settings."},

    {ATTR_NAME_POWER_MODE_WARNING_REBOOT, "Power Mode Reboot Required"},
    {ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED, "Not Required"},
    {ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON,
     "The controller's configured power mode requires a reboot."},
    {ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS, "A reboot will enable additional power savings."},
    {ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE, "A reboot will enhance the controller's performance."},
};

} // namespace

Rows modeTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
