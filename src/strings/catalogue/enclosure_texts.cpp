// Enclosures and storage systems: their parts, firmware and network settings.

#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_NAME_STORAGE_SYSTEM_NAME, "Storage System"},
    {ATTR_NAME_STORAGE_SYSTEM_BOARD_SERIAL_NUMBER, "Serial Number"},
    {ATTR_NAME_DRIVE_BAYS, "Drive Bays"},
    {ATTR_NAME_DRIVE_BACKPLANE_SERIAL_NUMBER, "Drive Backplane Serial Number"},
    {ATTR_NAME_FIBRE_DAUGHTER_BOARD_SERIAL_NUMBER, "Fibre Channel Daughter Board Serial Number"},
    {ATTR_NAME_FAN_MODULE_SERIAL_NUMBER, "Fan Module Serial Number"},
    {ATTR_NAME_POWER_BACKPLANE_SERIAL_NUMBER, "Power Backplane Serial Number"},
    {ATTR_NAME_POWER_BAY_FAN_MODULE_SERIAL_NUMBER, "Power Bay Fan Module Serial Number"},
    {ATTR_NAME_POWER_SUPPLY_0_SERIAL_NUMBER, "Power Supply 0 Serial Number"},
    {ATTR_NAME_POWER_SUPPLY_1_SERIAL_NUMBER, "Power Supply 1 Serial Number"},
    {ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER, "IO Module Board Serial Number"},
    {ATTR_NAME_IO_MODULE_SERIAL_NUMBER, "IO Module Serial Number"},
    {ATTR_NAME_IO_MODULE_PART_NUMBER, "IO Module Part Number"},
    {ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER, "IO Module Spare Part Number"},
    {ATTR_NAME_IO_MODULE_SYSTEM_SKU, "IO Module System SKU"},
    {ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER, "Backplane 1 Board Serial Number"},
    {ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER, "Backplane 1 Serial Number"},
    {ATTR_NAME_BACKPLANE_1_PART_NUMBER, "Backplane 1 Part Number"},
    {ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER, "Backplane 1 Spare Part Number"},
    {ATTR_NAME_BACKPLANE_1_SYSTEM_SKU, "Backplane 1 System SKU"},

    {ATTR_NAME_FAN_STATUS, "Fan Status"},
    {ATTR_VALUE_FAN_STATUS_DEGRADED, "Degraded"},
    {ATTR_VALUE_FAN_STATUS_FAILURE, "Failure"},
    {ATTR_VALUE_FAN_STATUS_OK, "OK"},

    {ATTR_NAME_POWER_SUPPLY_STATUS, "Power Supply Status"},
    {ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT, "Not Redundant"},
    {ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT, "Redundant"},
    {ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED, "Redundant Degraded"},

    {ATTR_NAME_SEP_VERSION, "SEP"},
    {ATTR_NAME_BPM_VERSION, "Backplane Module (BPM)"},
    {ATTR_NAME_FCM_VERSION, "Fan Control Module (FCM)"},
    {ATTR_NAME_HMM_VERSION, "Health Monitor Module (HMM)"},
    {ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION, "Seven Segment LED Display"},
    {ATTR_NAME_ISMIC_VERSION, "ISMIC (Blade Enclosure Switch Module)"},
    {ATTR_NAME_POWER_SUPPLY_VERSION, "Power Supply"},
    {ATTR_NAME_DRIVE_BAY_VERSION, "Drive Bay"},
    {ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION, "Drive Bay Connector"},
    {ATTR_NAME_ENCLOSURE_VERSION, "Enclosure"},
    {ATTR_NAME_FAN_MODULE_1_VERSION, "Fan Module 1"},
    {ATTR_NAME_FAN_MODULE_2_VERSION, "Fan Module 2"},
    {ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION, "Port A Enclosure Link Module"},
    {ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION, "Port A1 SAS External Connector"},
    {ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION, "Port A2 SAS External Connector"},
    {ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION, "Port A SAS Expander"},
    {ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION, "Port A Alphanumeric Display"},
    {ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION, "Port A Temperature Sensor"},
    {ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION, "Port B Enclosure Link Module"},
    {ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION, "Port B1 SAS External Connector"},
    {ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION, "Port B2 SAS External Connector"},
    {ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION, "Port B SAS Expander"},
    {ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION, "Port B Alphanumeric Display"},
    {ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION, "Port B Temperature Sensor"},
    {ATTR_NAME_MIDPLANE_LOGIC_VERSION, "Midplane Logic"},
    {ATTR_NAME_LED_CONTROL_PSOC_VERSION, "LED Control PSOC"},
    {ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION, "Midplane Temperature Sensor"},
    {ATTR_NAME_POWER_CONVERTER_BOX_VERSION, "Power Convertor Box"},
    {ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, "Quillon Application Firmware Version"},

    {ATTR_NAME_HOST_NAME, "Host Name"},
    {ATTR_NAME_MAC_ADDRESS, "MAC Address"},
    {ATTR_NAME_IP_ADDRESS, "IP Address"},
    {ATTR_NAME_STATIC_IP_ADDRESS_SETTING, "IP Address"},
    {ATTR_NAME_STATIC_SUBNET_MASK_SETTING, "Subnet Mask"},
    {ATTR_NAME_STATIC_GATEWAY_ADDRESS_SETTING, "Gateway"},
    {ATTR_NAME_STATIC_DNS_SERVER_ADDRESS_1_SETTING, "Primary DNS Server"},
    {ATTR_NAME_STATIC_DNS_SERVER_ADDRESS_2_SETTING, "Secondary DNS Server"},

    {ATTR_NAME_DHCP_ENABLED, "IP Configuration"},
    {ATTR_VALUE_DHCP_ENABLED_TRUE, "DHCP - Automatic"},
    {ATTR_VALUE_DHCP_ENABLED_FALSE, "Manual"},
};

} // namespace

Rows enclosureTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
