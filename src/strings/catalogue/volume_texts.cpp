// Arrays and logical drives.

#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_NAME_ARRAY_NUMBER, "Array"},
    {ATTR_NAME_ARRAY_LABEL, "Array"},
    {ATTR_NAME_ARRAY_COUNT, "Number of Arrays"},
    {ATTR_NAME_LOGICAL_DRIVE_COUNT, "Number of Logical Drives"},
    {ATTR_NAME_PHYSICAL_DRIVE_COUNT, "Number of Physical Drives"},
    {ATTR_NAME_MAX_DRIVES_PER_ARRAY, "Max Drives Per Array"},
    {ATTR_NAME_MAX_LOGICAL_VOLUMES, "Maximum Number of Logical Drives"},
    {ATTR_NAME_LOGICAL_DRIVE_NAME, "Logical Drive Label"},
    {ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, ""},
    {ATTR_NAME_PARITY_GROUP_COUNT, "Number of Parity Groups (NPG)"},
    {ATTR_NAME_PARITY_GROUP_NUMBER, "Group Number"},
    {ATTR_NAME_MIRROR_GROUP_NUMBER, "Group Number"},
    {ATTR_NAME_STRIPE_SIZE, "Strip Size"},
    {ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "Max Safe Full Stripe Size"},
    {ATTR_NAME_FREE_BLOCKS, "Unused Space"},
    {ATTR_NAME_USEABLE_BLOCKS, "Size"},
    {ATTR_NAME_BLOCKS_PER_DRIVE, "Blocks Per Drive"},
    {ATTR_NAME_CYLINDERS, "Cylinders"},
    {ATTR_NAME_HEADS, "Heads"},
    {ATTR_NAME_SECTORS, "Sectors"},
    {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, "Parity Initialization Percentage"},
    {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, "Parity Initialization Percent"},
    {ATTR_NAME_REBUILD_PERCENT_COMPLETE, "Rebuild Percentage Complete"},
    {ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "Blocks Left to Rebuild"},
    {ATTR_NAME_EXPAND_PERCENT_COMPLETE, "Transformation Percentage Complete"},
    {ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "Blocks Left to Transform"},
    {ATTR_NAME_EXPAND_FAILURE, "Transform Failure"},
    {ATTR_NAME_BACKUP_TIMESTAMP, "Backup Creation Timestamp"},
    {ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "Drive Unique ID"},
    {ATTR_NAME_VOLUME_BUS_ID, "Bus"},
    {ATTR_NAME_VOLUME_TARGET_ID, "Target"},
    {ATTR_NAME_VOLUME_LUN_ID, "Lun"},
    {ATTR_NAME_VOLUME_DISK_ID, "Disk"},
    {ATTR_NAME_DISK_EXTENT_NUMBER, "Partition Number"},
    {ATTR_NAME_DISK_EXTENT_SIZE, ""},
    {ATTR_NAME_DISK_EXTENT_MOUNT_POINT, ""},
    {ATTR_NAME_DRIVE_ACCESS_NAME, ""},

    {ATTR_NAME_ARRAY_TYPE, ""},
    {ATTR_VALUE_ARRAY_TYPE_CACHE, "Brantel Array"},
    {ATTR_VALUE_ARRAY_TYPE_DATA, "Data"},
    {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, "Primary Array"},
    {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, "Backup Array"},
    {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN, "Split Mirror Set Orphan"},

    {ATTR_NAME_ARRAY_HAS_GAPS, ""},
    {ATTR_VALUE_ARRAY_HAS_GAPS_FALSE, "False"},
    {ATTR_VALUE_ARRAY_HAS_GAPS_TRUE, "True"},

    {ATTR_NAME_LOGICAL_DRIVE_TYPE, ""},
    {ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, "Data"},
    {ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE, "Cache"},
    {ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY, "Primary logical drive"},
    {ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP, "Backup logical drive"},
    {ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN, "Orphan logical drive"},

    {ATTR_NAME_IS_BIG_LOGICAL_DRIVE, ""},
    {ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE, ""},

    {ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, ""},
    {ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE, ""},

    {ATTR_NAME_RAID, "Fault Tolerance"},
    {ATTR_VALUE_RAID_0, "0"},
    {ATTR_VALUE_RAID_1, "1"},
    {ATTR_VALUE_RAID_1ADM, "1adm"},
    {ATTR_VALUE_RAID_4, "4"},
    {ATTR_VALUE_RAID_5, "5"},
    {ATTR_VALUE_RAID_51, ""},
    {ATTR_VALUE_RAID_6, "6"},
    {ATTR_VALUE_RAID_10, "1+0"},
    {ATTR_VALUE_RAID_10ADM, "1+0adm"},
    {ATTR_VALUE_RAID_50, "50"},
    {ATTR_VALUE_RAID_60, "60"},

    {ATTR_NAME_IS_ADG_SUPPORTED, "RAID 6 (ADG) Status"},
    {ATTR_VALUE_IS_ADG_SUPPORTED_FALSE, "Disabled"},
    {ATTR_VALUE_IS_ADG_SUPPORTED_TRUE, "Enabled"},

    {ATTR_NAME_RAID_50_ENABLED, "RAID 50 Status"},
    {ATTR_VALUE_RAID_50_ENABLED_TRUE, "Enabled"},
    {ATTR_VALUE_RAID_50_ENABLED_FALSE, "Disabled"},

    {ATTR_NAME_RAID_60_ENABLED, "RAID 60 Status"},
    {ATTR_VALUE_RAID_60_ENABLED_TRUE, "Enabled"},
    {ATTR_VALUE_RAID_60_ENABLED_FALSE, "Disabled"},

    {ATTR_NAME_PARITY_RAID_SUPPORTED, "Parity Raid Support"},
    {ATTR_VALUE_PARITY_RAID_SUPPORTED_FALSE, "False"},
    {ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE, "True"},

    {ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, "Stripe size too large for transformation"},
    {ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE, "True"},
    {ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE, "False"},

    {ATTR_NAME_PARITY_INITIALIZATION_STATUS, "Parity Initialization Status"},
    {ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, "Initialization Completed"},
    {ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED, "Initialization Failed"},
    {ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, "In Progress"},
    {ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED, "Queued"},

    {ATTR_NAME_PARITY_INITIALIZATION_METHOD, "Parity Initialization Method"},
    {ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID, "rapid"},
    {ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT, "default"},

    {ATTR_NAME_EXPAND_TYPE, "Transformation Type"},
    {ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS, "yes (Increase number of parity groups)"},
    {ATTR_VALUE_EXPAND_TYPE_ORIGINAL, "no (Increase number of drives in each parity group)"},

    {ATTR_NAME_SHRINK_TYPE, "Shrink Type"},
    {ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS, "Reduce number of parity groups"},
    {ATTR_VALUE_SHRINK_TYPE_ORIGINAL, "Reduce number of drives in each parity group"},

    {ATTR_NAME_SPLIT_MIRROR_ACTION, "action"},
    {ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR, "remirror"},
    {ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK, "rollback"},
    {ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP, "activatebackup"},

    {ATTR_NAME_ASSIGN_SPARE, "Assign Spare"},
    {ATTR_VALUE_ASSIGN_SPARE_FALSE, "False"},
    {ATTR_VALUE_ASSIGN_SPARE_TRUE, "True"},
};

} // namespace

Rows volumeTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
