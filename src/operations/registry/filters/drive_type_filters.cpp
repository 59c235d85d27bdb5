#include "operations/registry/filters/drive_type_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

bool isBackupLogicalDrive(const Core::Device& device)
{
    return device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) &&
           device.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                    ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP);
}

Core::FilterReturn wrongType(std::string_view comment)
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE, comment);
}

/// A type that the reading did not tell says nothing of whether the operation suits the device.
Core::FilterReturn unread(std::string_view comment)
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, comment);
}

constexpr char kUnreadArrayType[] =
    "The logical drives of this array could not be read - ATTR_NAME_ARRAY_TYPE is not published";
constexpr char kUnreadLogicalDriveType[] =
    "This logical volume could not be read - ATTR_NAME_LOGICAL_DRIVE_TYPE is not "
    "published";

bool isUntypedLogicalDrive(const Core::Device& device)
{
    return device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) && !device.HasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE);
}

} // namespace

Core::FilterReturn FilterIsDataLogicalDevice::judgeArrayType(std::string_view arrayType, bool cacheArray)
{
    if (arrayType.empty())
        return unread(kUnreadArrayType);
    if (cacheArray && arrayType != ATTR_VALUE_ARRAY_TYPE_CACHE)
        return wrongType("This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE");
    if (!cacheArray && arrayType != ATTR_VALUE_ARRAY_TYPE_DATA)
        return wrongType("This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA");
    return Core::available();
}

Core::FilterReturn FilterIsDataLogicalDevice::Apply(Core::Device& device) const
{
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY)) {
        if (Core::FilterReturn type = judgeArrayType(device.GetValueFor(ATTR_NAME_ARRAY_TYPE), m_cacheArray); !type)
            return type;
    }
    if (isUntypedLogicalDrive(device))
        return unread(kUnreadLogicalDriveType);
    if (device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) &&
        !device.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA))
        return wrongType("This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
                         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
    return Core::available();
}

Core::FilterReturn FilterIsNotBackupLogicalDevice::Apply(Core::Device& device) const
{
    // A type that was not read may be the backup's.
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY) && !device.HasAttribute(ATTR_NAME_ARRAY_TYPE))
        return unread(kUnreadArrayType);
    if (isUntypedLogicalDrive(device))
        return unread(kUnreadLogicalDriveType);
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY) &&
        device.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP))
        return wrongType(
            "This array is a backup array - ATTR_NAME_ARRAY_TYPE == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
    if (isBackupLogicalDrive(device))
        return wrongType("This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
                         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
    return Core::available();
}

Core::FilterReturn FilterIsNotBackupSet::Apply(Core::Device& device) const
{
    const bool holdsBackup =
        device.IsType(ATTR_VALUE_TYPE_ARRAY) &&
        Core::findDescendant(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                             {{ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP}});
    // A logical drive whose type was not read may be a backup.
    const auto drives = device.IsType(ATTR_VALUE_TYPE_ARRAY) ? findLogicalDrives(device) : Core::DeviceList();
    if (isUntypedLogicalDrive(device) ||
        std::ranges::any_of(drives, [](const Core::DevicePtr& drive) { return isUntypedLogicalDrive(*drive); }))
        return unread(kUnreadLogicalDriveType);
    return Core::available()
        .refuseIf(isBackupLogicalDrive(device), ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET,
                  "The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this logical drive is "
                  "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP")
        .refuseIf(holdsBackup, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET,
                  "This array has one or more logical volumes with ATTR_NAME_LOGICAL_DRIVE_TYPE set to "
                  "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
}
