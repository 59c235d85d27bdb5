// Units, the templates of controller names, warnings and messages.

#include "strings/catalogue/topics.h"
#include "strings/keys.h"

namespace DisplayCatalogue {
namespace {

constexpr Row kRows[] = {
    {STR_DISABLED, "Disabled"},
    {STR_MB, " MB"},
    {STR_UNITS_MINUTES, " min"},
    {STR_UNKNOWN, "Unknown"},
    {STR_CONTROLLER_NAME_SLOT, "<0ctrlName> in Slot <1SlotNumber>"},
    {STR_CONTROLLER_NAME_UNKNOWN_SLOT, "<0ctrlName> in Unknown Slot"},
    {STR_CONTROLLER_NAME_EMBEDDED_SLOT, "<0ctrlName> in Slot <1SlotNumber> (Embedded)"},
    {STR_CONTROLLER_NAME_BLADE_SLOT, "<0ctrlName> in Blade Bay <1BayNumber> : Slot <2SlotNumber>"},
    {STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT, "<0ctrlName> in Blade Bay <1BayNumber> : Embedded Slot"},
    {STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT_CLI, "<0ctrlName> in Blade Bay <1BayNumber> : Slot 0 (Embedded)"},
    {STR_NON_KORVANE_CONTROLLER_NAME, "Non Korvane Controller: <0ctrlDesc>"},
    {STR_ARRAY_CONTROLLER, "Korvane Controller"},
    {STR_NON_ARRAY_CONTROLLER, "Non Korvane Controller"},
    {STR_UNKNOWN_CONTROLLER, "Unknown Controller"},
    {STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING,
     "Warning: Redundant I/0 modules of this storage box are not cabled in a recommened configuration."},
    {STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE, "FW update is recommended"},
    {STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION, "to minimum version: <1recommendedVersion>"},
    {STR_PCIE_DATA_RATE_EXPANDED, "Negotiated PCIe Data Rate: PCIe <0Gen> x<1Width> (<2DataRate> MB/s)"},
    {STR_PCI_ADDRESS_WITH_DOMAIN, "PCI Address (Domain:Bus:Device.Function)"},
    {STR_PCI_ADDRESS, "PCI Address (Bus:Device.Function)"},
    {STR_SET_WITH_KEY_MANAGER_AUTHENTICATION, "Using Key Manager Authentication"},
    {STR_UNSUPOPRTED_FOR_LOGICAL_DRIVE_TYPE, "Unsupported for this logical drive type."},
    {STR_REKEY_NOT_SUPPORTED_WITH_VOLATILE_KEYS, "Cannot rekey an array that has volatile keys turned on."},
    {STR_WARNING_MAX_PDRIVES,
     "This logical drive will be created on an array that has more than 14 physical drives.\n\n"
     "Expanding the array or creating additional logical drives on this array is not recommended. Using more than 14 "
     "drives in an array with RAID 4/RAID 5 increases the likelihood of multiple drive failures. A failure of two or "
     "more drives will result in data loss for all data on the logical drive. NOTE: Using between 14 and 28 drives is "
     "a medium risk while using more than 29 drives on an array is a high risk.\n\n"
     "To reduce the risk of multiple drive failures, assign an online spare to the array and use the controller "
     "settings screen to set the rebuild priority to high. While this will not reduce the risk of using greater than "
     "the recommended number of drives to create a single RAID 4/RAID 5 logical drive, it should reduce the risk "
     "associated with such as decision. Continue (y/n)?"},
    {STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING,
     "Enabling write caching on a cache module without a fully charged battery/capacitor could cause data loss in the "
     "event of power failure. Use of this feature is not recommended unless proper precautions are followed to "
     "maintain power to the controller. Continue (y/n)?"},
    {STR_MSG_ARRAY_GAPS,
     "This array contains unclaimed free space. The space is located before or between logical drives and cannot be "
     "used until it is consolidated at the end of the array.  This condition does not affect the reliability or "
     "performance of existing logical drives in the array controller. Some array and logical drive operations will be "
     "unavailable until the space is consolidated and reclaimed. Use the \"modify consolidatespace\" command on the "
     "array to consolidate the free space in the array."},
    {STR_MSG_LD_RPI_IN_PROGRESS,
     "This logical drive is currently undergoing rapid parity initialization.  The logical drive will not be available "
     "to the operating system until the initialization process completes.  Most operations on the logical drive will "
     "not be available while the initialization is in progress."},
    {STR_MSG_ARRAY_RPI_IN_PROGRESS,
     "This array contains a logical drive that is undergoing rapid parity initialization. Most operations on this "
     "array will not be available until the parity initialization process completes."},
    {STR_MSG_LD_PARITY_RPI_QUEUED,
     "This logical drive is queued for rapid parity initialization.  The logical drive will not be available to the "
     "operating system until the initialization process completes.  Most operations on the logical drive will not be "
     "available while the initialization is queued or in progress."},

    {GUI_ATTR_NAME_CACHE_BACKUP_TYPE, "Cache Backup Power Source"},
    {GUI_ATTR_VALUE_CACHE_BACKUP_TYPE_BATTERY, "Batteries"},
    {GUI_ATTR_VALUE_CACHE_BACKUP_TYPE_CAPACITOR, "Capacitor"},
};

} // namespace

Rows generalTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
