#include "operations/encryption/shared/volume_checks.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

bool hasLogicalDriveThat(Core::Device& device, bool (*isWanted)(const Core::Device&))
{
    const Core::DeviceList drives = findLogicalDrives(device);
    return std::any_of(drives.begin(), drives.end(), [&](const Core::DevicePtr& drive) { return isWanted(*drive); });
}

bool holdsCiphertext(const Core::Device& drive)
{
    return isEncrypted(drive) ||
           drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF);
}

bool isChangingKeys(const Core::Device& drive)
{
    return drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING) ||
           drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT) ||
           drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING) ||
           drive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING);
}

bool lacksKey(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
}

} // namespace

bool isEncrypted(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

bool hasEncryptedLogicalDrive(Core::Device& device)
{
    return hasLogicalDriveThat(device, holdsCiphertext);
}

bool hasLogicalDriveChangingKeys(Core::Device& device)
{
    return hasLogicalDriveThat(device, isChangingKeys);
}

bool hasLogicalDriveWithoutKey(Core::Device& device)
{
    return hasLogicalDriveThat(device, lacksKey);
}

Core::FilterReturn checkVolatileKeyApplicable(const Core::Device& logicalDrive)
{
    return Core::available()
        .require(isEncrypted(logicalDrive), ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES,
                 "The logical drive is not encrypted")
        .refuseIf(logicalDrive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_FOR_BRANTEL, "Volatile Key not applicable to Brantel")
        .require(logicalDrive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                                ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                 "One of the volatile key actions (backup/remove/restore) is in progress")
        .require(logicalDrive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) || lacksKey(logicalDrive),
                 ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK, "The logical drive status is not OK.");
}

bool isMovingVolatileKeys(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS) &&
           !logicalDrive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                           ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP);
}

bool isOfTypeWithFixedKeys(const Core::Device& array)
{
    return array.HasAnyAttributeValue(ATTR_NAME_ARRAY_TYPE,
                                      {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                                       ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                                       ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, ATTR_VALUE_ARRAY_TYPE_CACHE});
}

} // namespace Operations
