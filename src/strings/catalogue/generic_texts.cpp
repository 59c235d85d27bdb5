// Attributes of capabilities, operations and every kind of device.

#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_NAME_ATTRIBUTE_NAME, ""},
    {ATTR_NAME_AUTO_REENUMERATE, "Auto Reenumerate"},
    {ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT, ""},
    {ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, ""},
    {ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, ""},
    {ATTR_NAME_IS_GUI_LINK, ""},
    {ATTR_NAME_MAXIMUM_VALUE, ""},
    {ATTR_NAME_MINIMUM_VALUE, ""},
    {ATTR_NAME_NAME, ""},
    {ATTR_NAME_NAME_FORMAT, "Format"},
    {ATTR_NAME_ELEMENT_NAME, "Name"},
    {ATTR_NAME_FRIENDLY_NAME, "Name"},
    {ATTR_NAME_IDENTIFIER, "Indentifier"},
    {ATTR_NAME_IDENTIFIER_FORMAT, "Identifier Format"},
    {ATTR_NAME_STATUS, "Status"},
    {ATTR_NAME_OPERATIONAL_STATUS, "Status"},
    {ATTR_NAME_UNIQUE_ID, "Unique ID"},
    {ATTR_NAME_LAST_FAILURE_REASON, "Last Failure Reason"},
    {ATTR_NAME_EVENT_LOG_ENTRY_TIME_STRING, "Time"},
    {ATTR_NAME_OFFSET, ""},
    {ATTR_NAME_DATA_OFFSET, ""},
    {ATTR_NAME_DATA_REDUNDANCY, "Data Redundancy"},
    {ATTR_NAME_PACKAGE_REDUNDANCY, "Package Redundancy"},
    {ATTR_NAME_CLEAR_CONFIGURATION_FORCED, "Clear configuration forced"},

    {ATTR_NAME_ACTION, "Action"},
    {ATTR_VALUE_ACTION_ABSOLUTE, ""},
    {ATTR_VALUE_ACTION_NONE, "None"},

    {ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO, "Read Physical Drive Controller Info"},
    {ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_ENABLE, "On"},
    {ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_DISABLE, "Off"},

    {ATTR_NAME_CARDINALITY, ""},
    {ATTR_VALUE_CARDINALITY_MULTIPLE, ""},
    {ATTR_VALUE_CARDINALITY_SINGLE, ""},

    {ATTR_NAME_CONCATENATE, ""},
    {ATTR_VALUE_CONCATENATE_FALSE, ""},
    {ATTR_VALUE_CONCATENATE_TRUE, ""},

    {ATTR_NAME_CURRENT_VALUE, ""},
    {ATTR_VALUE_CURRENT_VALUE_FALSE, ""},
    {ATTR_VALUE_CURRENT_VALUE_TRUE, ""},

    {ATTR_NAME_DEFAULT_VALUE, "Default"},
    {ATTR_VALUE_DEFAULT_VALUE_FALSE, "False"},
    {ATTR_VALUE_DEFAULT_VALUE_TRUE, "True"},

    {ATTR_NAME_INSTANCE_RANGE, ""},
    {ATTR_VALUE_INSTANCE_RANGE_CLOSED, ""},
    {ATTR_VALUE_INSTANCE_RANGE_OPEN, ""},

    {ATTR_NAME_INSTANCE_TYPE, ""},
    {ATTR_VALUE_INSTANCE_TYPE_DEVICE, ""},
    {ATTR_VALUE_INSTANCE_TYPE_FILE, ""},
    {ATTR_VALUE_INSTANCE_TYPE_IP_ADDRESS, ""},
    {ATTR_VALUE_INSTANCE_TYPE_LINK, ""},
    {ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ""},
    {ATTR_VALUE_INSTANCE_TYPE_PASSWORD, ""},
    {ATTR_VALUE_INSTANCE_TYPE_STRING, ""},
    {ATTR_VALUE_INSTANCE_TYPE_TIME, ""},

    {ATTR_NAME_MASK_TYPE, ""},
    {ATTR_VALUE_MASK_TYPE_DISABLED, ""},
    {ATTR_VALUE_MASK_TYPE_ENABLED, ""},

    {ATTR_NAME_STATE, ""},
    {ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP,
     "This logical drive has a high physical drive count as well as a high strip size value such that a controller "
     "lock up could occur. It is recommended that the stripe size be migrated to a lower value."},

    {ATTR_NAME_TYPE, "Type"},
    {ATTR_VALUE_TYPE_ARRAY, "Array"},
    {ATTR_VALUE_TYPE_DRIVE_CAGE, "Drive Cage"},
    {ATTR_VALUE_TYPE_INITIATOR, "Initiator"},
    {ATTR_VALUE_TYPE_LOGICAL_DRIVE, "Logical Drive"},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "Physical Drive"},
    {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "Storage Enclosure"},
    {ATTR_VALUE_TYPE_STORAGE_SYSTEM, "Storage System"},
    {ATTR_VALUE_TYPE_EXPANDER, "Expander"},
    {ATTR_VALUE_TYPE_PARITY_GROUP, "Parity Group"},
    {ATTR_VALUE_TYPE_MIRROR_GROUP, "Mirror Group"},
    {ATTR_VALUE_TYPE_PAIRED_CONTROLLER, "Paired Controller"},
    {ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE, "Non Korvane Physical Drive"},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "Controller"},
    {ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, "Failed Controller"},
    {ATTR_VALUE_TYPE_DISK_EXTENT, ""},
    {ATTR_VALUE_TYPE_EVENT_LOG, ""},
    {ATTR_VALUE_TYPE_HBA, ""},
    {ATTR_VALUE_TYPE_MOD_ROOT, "Modroot"},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN, "4K Blocksize Physical"},
    {ATTR_VALUE_TYPE_TAPE_DRIVE, ""},
    {ATTR_VALUE_TYPE_PHY, "PHY"},
    {ATTR_VALUE_TYPE_SEP, "SEP"},

    {ATTR_NAME_VIRTUAL_STATE, ""},
    {ATTR_VALUE_VIRTUAL_STATE_ENABLED, ""},
    {ATTR_VALUE_VIRTUAL_STATE_DISABLED, ""},

    {ATTR_NAME_LOCATION, "Location"},
    {ATTR_VALUE_LOCATION_EXTERNAL, "External"},
    {ATTR_VALUE_LOCATION_INTERNAL, "Internal"},
    {ATTR_VALUE_LOCATION_LOCAL, "Local"},
    {ATTR_VALUE_LOCATION_REMOTE, "Remote"},
    {ATTR_VALUE_LOCATION_UNKNOWN, "Unknown"},

    {ATTR_VALUE_LOCK_STATE_LOCKED_BY_OTHER, ""},
};

} // namespace

Rows genericTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
