// Identity, location and state of a controller.

#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_NAME_CONTROLLER_NAME, "Controller"},
    {ATTR_NAME_MARKETING_NAME, ""},
    {ATTR_NAME_CONTROLLER_DEVICE_NAME, "NonKV Device Name"},
    {ATTR_NAME_PRODUCT_ID, "Model"},
    {ATTR_NAME_ZELMAR_PRODUCT_ID, "Product ID"},
    {ATTR_NAME_ZELMAR_REVISION_LEVEL, "Revision"},
    {ATTR_NAME_REVISION_LEVEL, ""},
    {ATTR_NAME_VENDOR_ID, "Vendor ID"},
    {ATTR_NAME_SUBSYSTEM_ID, ""},
    {ATTR_NAME_CONTROLLER_SERIAL_NUMBER, "Controller Serial Number"},
    {ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, ""},
    {ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, "Creating Controller Serial Number"},
    {ATTR_NAME_HOST_SERIAL_NUMBER, "Host Serial Number"},
    {ATTR_NAME_NODE_NAME, "Controller WWN"},
    {ATTR_NAME_WWID, "WWID"},
    {ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE, "Failed Array Controller Lockup Code"},
    {ATTR_NAME_CONTROLLER_TEMPERATURE, "Controller Temperature"},
    {ATTR_NAME_CONTROLLER_MEMORY_SIZE, "Controller Memory Size"},
    {ATTR_NAME_FIRMWARE_VERSION, "Firmware Version"},
    {ATTR_NAME_FIRMWARE_REVISION, "Firmware Version"},
    {ATTR_NAME_FIRMWARE_BUILD, "Firmware Build"},
    {ATTR_NAME_FIRMWARE_FILE_NAME, "Firmware File"},
    {ATTR_NAME_ASIC_REVISION, "Hardware Revision"},
    {ATTR_NAME_MERRADO_OPTION_ROM_FW_REVISION, "Option ROM Version"},
    {ATTR_NAME_MERRADO_OPTION_ROM_FW_BUILD, "Firmware Build"},
    {ATTR_NAME_MERRADO_HBA_FIRMWARE_REV, "HBA Firmware Version"},
    {ATTR_NAME_MERRADO_HBA_MODE_OPTION_ROM_REV, "HBA Mode Option ROM Version"},
    {ATTR_NAME_DRIVER_NAME, "Driver Name"},
    {ATTR_NAME_DRIVER_VERSION, "Driver Version"},
    {ATTR_NAME_BLADE_SLOT, ""},
    {ATTR_NAME_CABINET, ""},
    {ATTR_NAME_CELL, ""},
    {ATTR_NAME_IO_BAY, ""},
    {ATTR_NAME_IO_CABINET, ""},
    {ATTR_NAME_IO_CHASSIS, ""},
    {ATTR_NAME_PCI_DOMAIN, "PCI Domain"},
    {ATTR_NAME_PCI_BUS, "PCI Bus"},
    {ATTR_NAME_PCI_DEVICE, "PCI Device"},
    {ATTR_NAME_PCI_FUNCTION, "PCI Function"},
    {ATTR_NAME_PCIE_WIDTH, "PCIe Width"},
    {ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER, "Paired Controller Serial Number"},
    {ATTR_NAME_MULTI_DOMAIN_PATHS, "Multi Domain Paths"},

    {ATTR_NAME_ADAPTER_TYPE, "Adapter Type"},
    {ATTR_VALUE_ADAPTER_TYPE_KORVANE, "Korvane Controller"},
    {ATTR_VALUE_ADAPTER_TYPE_BRENNIC, "Brennic Controller"},
    {ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER, "Generic Array Controller"},

    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ""},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO, ""},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO, ""},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VESKARIN, ""},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORBISK, ""},

    {ATTR_NAME_CONTROLLER_STATE, "Status"},
    {ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE, "Unsupported controller mode"},
    {ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR,
     " The current array controller cannot be configured by this program. The controller did not respond correctly to "
     "configuration commands. Possible causes for this problem include:\n"
     " * A hardware failure occurred.\n"
     " * Using an unsupported Driver.\n\n"
     "Possible solutions for this problem include:\n"
     " * Check the power cables and all connections. Then, use Rescan Controllers in DEDOR to attempt to communicate "
     "with the controller.\n"
     " * Upgrade the controller firmware to the latest version.\n"
     " * Check product documentation to make sure you are using a supported configuration.\n"
     " * Check to make sure you are using a supported Driver."},
    {ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_PRESENT, "Not Present"},
    {ATTR_VALUE_CONTROLLER_STATE_VESKARIN_204_FIRMWARE_NEEDS_UPGRADE,
     " FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a known potential for data loss that can "
     "occur while executing a surface analysis scan. This controller cannot be configured until the firmware is "
     "upgraded to version 2.08 or later. This issue affects all Korvane Q226/Q226i/Q150 controllers running version "
     "2.04 firmware."},

    {ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR, ""},
    {ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED, ""},

    {ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE, ""},
    {ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE, "True"},

    {ATTR_NAME_DIAGNOSTIC_MODE_ENABLED, ""},
    {ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_TRUE, "True"},

    {ATTR_NAME_NVRAM_CHECKSUM_STATUS, "NVRAM Status"},
    {ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK, "Checksum test passed."},
    {ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID,
     "Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error."},
    {ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP, "Bootstrap NVRAM image failed checksum test, but a backup image "
                                                    "was found and successfully restored. A system restart is needed."},
    {ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED,
     "Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not be recoverable. "
     "A firmware update might be able to correct the error."},

    {ATTR_NAME_IS_BOOT_CONTROLLER, "Boot Controller"},
    {ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE, "True"},
    {ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE, "False"},

    {ATTR_NAME_HARDWARE_REVISION, "Hardware Revision"},
    {ATTR_VALUE_HARDWARE_REVISION_UNKNOWN, "Unknown"},

    {ATTR_NAME_DRIVER_SUPPORTS_SPRAVEN, "Driver Supports QEL SSD Fendrel"},
    {ATTR_VALUE_DRIVER_SUPPORTS_SPRAVEN_TRUE, "True"},
    {ATTR_VALUE_DRIVER_SUPPORTS_SPRAVEN_FALSE, "False"},

    {ATTR_NAME_SLOT, "Slot"},
    {ATTR_VALUE_SLOT_EMBEDDED, "Slot Embedded"},
    {ATTR_VALUE_SLOT_UNKNOWN, "Slot Unknown"},

    {ATTR_NAME_PCIE_GEN, "PCIe Gen"},
    {ATTR_VALUE_PCIE_GEN_GEN1, "Gen 1"},
    {ATTR_VALUE_PCIE_GEN_GEN2, "Gen 2"},
    {ATTR_VALUE_PCIE_GEN_GEN3, "Gen 3"},
    {ATTR_VALUE_PCIE_GEN_UNKNOWN, "Unknown"},

    {ATTR_NAME_PAIRING_STATUS, "Pairing Status"},
    {ATTR_VALUE_PAIRING_STATUS_PAIRED, "Paired"},
    {ATTR_VALUE_PAIRING_STATUS_FAIL_NOT_INSTALLED, "Not paired. The other controller is not installed."},
    {ATTR_VALUE_PAIRING_STATUS_FAIL_MODEL_MISMATCH, "Not paired. The other controller is not the correct model."},
    {ATTR_VALUE_PAIRING_STATUS_FAIL_ICL_NOT_ESTABLISHED,
     "Not paired. The connection between the two controllers has failed."},
    {ATTR_VALUE_PAIRING_STATUS_FAIL_FIRMWARE_MISMATCH,
     "Not paired. The two controllers are running different versions of firmware."},
    {ATTR_VALUE_PAIRING_STATUS_FAIL_UNKNOWN_REASON, "Not paired. The reason for pairing failure is unknown."},

    {ATTR_NAME_DUAL_DOMAIN_ENABLED, "Dual Domain Enabled"},
    {ATTR_VALUE_DUAL_DOMAIN_ENABLED_FALSE, "False"},
    {ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE, "True"},

    {ATTR_NAME_DUAL_DOMAIN_SUPPORTED, "Dual Domain Supported"},
    {ATTR_VALUE_DUAL_DOMAIN_SUPPORTED_FALSE, "False"},
    {ATTR_VALUE_DUAL_DOMAIN_SUPPORTED_TRUE, "True"},

    {ATTR_NAME_MULTI_DOMAIN_STATUS, "Multi Domain Status"},
    {ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED, ""},
    {ATTR_VALUE_MULTI_DOMAIN_STATUS_OK, "OK"},
    {ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, "Path Failure"},

    {ATTR_NAME_REDUNDANCY_MODE, "Redundancy Mode"},
    {ATTR_VALUE_REDUNDANCY_MODE_ACTIVE_STANDBY, "Active-Standby"},
    {ATTR_VALUE_REDUNDANCY_MODE_ASYMMETRICAL_ACTIVE_ACTIVE, "Active-Active"},

    {ATTR_NAME_REDUNDANCY_STATE, "Redundancy Status Details"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_FAILURE, "Cache Failure"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_SIZE_MISMATCH, "Cache Size Mismatch"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY, "Drive Mismatch"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS, "Expansion in Progress"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_FIRMWARE_MISMATCH, "Redundant Firmware Mismatch"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_ICL_NOT_ESTABLISHED, "ICL Not Established"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_INVALID_DRIVE_FOR_REDUNDANCY, "Invalid Drive For Redundancy."},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_MODEL_MISMATCH, "Model Mismatch"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_NOT_INSTALLED, "Not Installed"},
    {ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON, "Unknown Failure"},

    {ATTR_NAME_REDUNDANCY_STATUS, "Redundancy Status"},
    {ATTR_VALUE_REDUNDANCY_STATUS_FAILED, "Failed"},
    {ATTR_VALUE_REDUNDANCY_STATUS_OK, "OK"},

    {ATTR_NAME_REDUNDANT_STATE, "Redundant State"},
    {ATTR_VALUE_REDUNDANT_STATE_ACTIVE, "Active"},
    {ATTR_VALUE_REDUNDANT_STATE_PRIMARY, "Primary"},
    {ATTR_VALUE_REDUNDANT_STATE_SECONDARY, "Secondary"},
    {ATTR_VALUE_REDUNDANT_STATE_STANDBY, "Standby"},

    {ATTR_NAME_ORX_SUPPORT, ""},
    {ATTR_VALUE_ORX_SUPPORT_SATA_DRIVE_NOT_SUPPORTED,
     "Not supported: SATA Drives cannot be configured on this controller"},
    {ATTR_VALUE_ORX_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED,
     "Not supported: Single-ported drives cannot be configured on this controller"},
    {ATTR_VALUE_ORX_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED,
     "Not supported: Drive is of smaller size than the drive it is replacing"},
    {ATTR_VALUE_ORX_SUPPORT_UNRECOGNIZED_DRIVE, "Not supported: Unrecognized drive"},
    {ATTR_VALUE_ORX_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE,
     "Not supported: The drive contains configuration data for an incompatible array controller"},
    {ATTR_VALUE_ORX_SUPPORT_UNKNOWN, "Not supported"},

    {ATTR_NAME_ACE_SUPPORTED, "ACE Supported"},
    {ATTR_VALUE_ACE_SUPPORTED_FALSE, "False"},
    {ATTR_VALUE_ACE_SUPPORTED_TRUE, "True"},

    {ATTR_NAME_PMS_RUNNING, "PMS Running"},
    {ATTR_VALUE_PMS_RUNNING_TRUE, "True"},
    {ATTR_VALUE_PMS_RUNNING_FALSE, "False"},

    {ATTR_VALUE_ASYMMETRICAL_ACTIVE_ACTIVE_SUBMODE_EXPLICIT, "Manual"},
    {ATTR_VALUE_ASYMMETRICAL_ACTIVE_ACTIVE_SUBMODE_IMPLICIT, "Automatic"},
};

} // namespace

Rows controllerTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
