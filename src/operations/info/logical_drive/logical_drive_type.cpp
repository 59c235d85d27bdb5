// Whether a logical drive holds data, is a cache, or is one half of a split-mirror set.
#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "operations/info/logical_drive/split_mirror_partner.h"

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace Operations {
namespace {

/// Null unless the drive that this one names is really its other half.
std::shared_ptr<LogicalDrive> findOtherHalf(const LogicalDrive& drive)
{
    const auto partner = findSplitMirrorPartner(drive);
    const Core::DevicePtr controller = findController(drive);
    return partner && controller && drive.IsSplitMirrorPartner(*controller, *partner) ? partner : nullptr;
}

bool servesAsPrimary(const LogicalDrive& drive)
{
    return !drive.IsAttributeTrue(ATTR_NAME_IS_VOLUME_HIDDEN) && !drive.HasAttribute(ATTR_NAME_BACKUP_TIMESTAMP) &&
           !drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED);
}

bool servesAsBackup(const LogicalDrive& drive)
{
    return drive.IsAttributeTrue(ATTR_NAME_IS_VOLUME_HIDDEN) && drive.HasAttribute(ATTR_NAME_BACKUP_TIMESTAMP);
}

const char* typeOf(const LogicalDrive& drive, std::uint8_t properties)
{
    if (properties & LogicalDriveFlag::kCacheVolume)
        return ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
    if (!drive.HasAttribute(ATTR_NAME_SIGNATURE) || !drive.HasAttribute(ATTR_NAME_SIGNATURE_OTHER))
        return ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;

    const auto otherHalf = findOtherHalf(drive);
    if (properties & LogicalDriveFlag::kSplitMirrorBackup)
        return otherHalf && servesAsPrimary(*otherHalf) ? ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP
                                                        : ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    return otherHalf && servesAsBackup(*otherHalf) ? ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY
                                                   : ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
}

} // namespace

Core::OperationReturn ReadLogicalDriveInfo::readTypeAndIdentity(LogicalDrive& drive)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(drive.GetDriveNumber());
    if (executeAndReport(config, drive, result)) {
        drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, typeOf(drive, config.payload().bLogicalDriveProperty));
        return result;
    }

    // Without an answer the drive keeps the type it had: zeros would make a cache of another drive a volume of its own.
    // The rest of it was read, so where an earlier reading told its type the drive stays whole, and only its array's
    // state goes untold, as of an array whose logical drives could not all be read.
    const std::string kept = drive.HasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE)
                                 ? drive.GetValueFor(ATTR_NAME_LOGICAL_DRIVE_TYPE)
                                 : drive.GetEarlierType();
    const Core::DevicePtr array = Core::findAncestor(drive, ATTR_VALUE_TYPE_ARRAY);
    if (kept.empty() || !array)
        return result;
    drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, kept);
    array->SetAttribute(ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_UNKNOWN);
    return Core::success();
}

} // namespace Operations
