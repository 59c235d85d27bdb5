// The health of a logical drive: its status, its encryption, its spares and the work going on in it.
#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "interface/vocabulary.h"
#include "operations/info/controller_features.h"
#include "operations/info/logical_drive/progress.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "schema/capability_mask.h"

using namespace Interface::Vocabulary;
using Core::FlagBit;
using Schema::LogicalDrive;

namespace Operations {
namespace {

using StatusPayload = Common::copy_ptr<LOGICAL_DRIVE_STATUS>;

// bEncryptionFlags
constexpr std::uint8_t kEncrypted = 0x01;
constexpr FlagBit kKeyOperations[] = {
    {0x02, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT},
    {0x04, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT},
    {0x08, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING},
    {0x10, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING},
    {0x20, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING},
};

// bAdditionalEncryptionFlags
constexpr FlagBit kVolatileKeyFlags[] = {
    {0x01, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE},
    {0x02, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP},
};
constexpr std::uint8_t kVolatileKeyStatusBits = 0x1C;
constexpr unsigned kVolatileKeyStatusShift = 2;
constexpr Core::Choice kVolatileKeyStatuses[] = {
    {1, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS},
    {2, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS},
    {3, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS},
    {4, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS},
};

// bSpareStatus
constexpr FlagBit kOnlineSpareFlags[] = {
    {0x01, ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED},    {0x02, ATTR_NAME_VOLUME_SPARE_STATUS_REBUILDING},
    {0x04, ATTR_NAME_VOLUME_SPARE_STATUS_SPARE_REBUILT}, {0x08, ATTR_NAME_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED},
    {0x10, ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED},     {0x20, ATTR_NAME_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION},
};
constexpr FlagBit kPredictiveRebuildFlags[] = {
    {0x40, ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE},
    {0x80, ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE},
};

constexpr std::uint8_t kNoDrive = 0xFF;            // bBigDriveRebuilding
constexpr std::uint16_t kNoExtendedDrive = 0xFFFF; // wExtendedDriveRebuilding
constexpr std::uint64_t kRebuildComplete = 100;

void publishVolatileKeys(LogicalDrive& drive, std::uint8_t flags)
{
    drive.SetFlags(kVolatileKeyFlags, flags);
    drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                       Core::valueFor(kVolatileKeyStatuses, (flags & kVolatileKeyStatusBits) >> kVolatileKeyStatusShift,
                                      ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP));
}

void publishEncryption(LogicalDrive& drive, const LOGICAL_DRIVE_STATUS& status, bool isCacheVolume)
{
    const bool encrypted = status.bEncryptionFlags & kEncrypted;
    drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                       encrypted ? ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON : ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    if (!encrypted || isCacheVolume)
        return;

    drive.SetFlags(kKeyOperations, status.bEncryptionFlags);
    if (status.dwFixedStructureLength > offsetof(LOGICAL_DRIVE_STATUS, bAdditionalEncryptionFlags))
        publishVolatileKeys(drive, status.bAdditionalEncryptionFlags);
}

/// Firmware names one drive; or, where it rebuilds several at once, gives a percentage for each.
std::vector<std::uint16_t> drivesBeingRebuilt(const LogicalDrive& drive, const StatusPayload& status)
{
    if (status->bBigDriveRebuilding != kNoDrive)
        return {status->bBigDriveRebuilding};
    if (status->wExtendedDriveRebuilding != kNoExtendedDrive)
        return {status->wExtendedDriveRebuilding.value()};

    std::vector<std::uint16_t> numbers;
    const RebuildPercentages percentages(drive, status);
    for (std::size_t number = 0; number < percentages.bitCapacity(); ++number) {
        if (const std::uint64_t percent = percentages.get(number); percent > 0 && percent < kRebuildComplete)
            numbers.push_back(static_cast<std::uint16_t>(number));
    }
    return numbers;
}

/// The other replacement drives wait their turn, unless something is wrong with them.
void markRebuildingDrives(const Core::DevicePtr& controller, std::uint16_t rebuilding, const DriveMap& replacements)
{
    const auto findDrive = [&](std::uint16_t number) {
        return Core::findDescendant(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, {{ATTR_NAME_DEVICE_NUMBER, number}});
    };

    if (const Core::DevicePtr drive = findDrive(rebuilding))
        drive->SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILDING);
    for (const std::uint16_t number : replacements.drives()) {
        const Core::DevicePtr drive = findDrive(number);
        if (drive && drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK))
            drive->SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILD_WAIT);
    }
}

void publishProgress(LogicalDrive& drive, const StatusPayload& status)
{
    const VolumeProgress progress(drive, status);
    VolumeProgress::withdraw(drive);
    progress.publishBlocksLeft(drive);
    progress.publishPercentages(drive);
    drive.SetOrRemove(ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED,
                      progress.work() == VolumeProgress::Work::ParityInitialization, progress.percentComplete());

    if (progress.work() == VolumeProgress::Work::Rebuild && !progress.isQueued()) {
        const ReplacementDriveMap replacements(drive, status);
        for (const std::uint16_t number : drivesBeingRebuilt(drive, status))
            markRebuildingDrives(findControllerOrHBA(drive), number, replacements);
    }
}

bool needsMissingSSDCaching(const LogicalDrive& drive)
{
    return !controllerHas(drive, ATTR_NAME_SSD_CACHING_SUPPORTED) &&
           !drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
}

} // namespace

void ReadLogicalDriveInfo::readStatusAttributes(LogicalDrive& drive, const Status& status)
{
    drive.SetAttribute(ATTR_NAME_STATUS, needsMissingSSDCaching(drive)
                                             ? ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER
                                             : LogicalDrive::ToStatusValue(status));
    if (controllerHas(drive, ATTR_NAME_ENCRYPTION_ENABLED))
        publishEncryption(drive, *status, senseProperties(drive) & LogicalDriveFlag::kCacheVolume);
    if (controllerHas(drive, ATTR_NAME_MULTI_PATH_SUPPORTED))
        drive.SetAttribute(ATTR_NAME_MULTI_DOMAIN_STATUS,
                           status->bRedundantCablingFlags & LogicalDriveFlag::kPathFailure
                               ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                               : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    publishProgress(drive, status);
    drive.SetOrRemove(ATTR_NAME_MEDIA_EXCHANGE_READY, status->bMediaExchanged != 0,
                      ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE);
    drive.SetOrRemove(ATTR_NAME_EXPAND_FAILURE, status->bExpandFailure != 0, ATTR_VALUE_EXPAND_FAILURE_TRUE);
}

void ReadLogicalDriveInfo::readSpareStatusAttributes(LogicalDrive& drive, const Status& status)
{
    if (Schema::capabilityMask().m_EnableExperimental)
        drive.SetFlags(kOnlineSpareFlags, status->bSpareStatus);
    if (controllerHas(drive, ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
        drive.SetFlags(kPredictiveRebuildFlags, status->bSpareStatus);
}

} // namespace Operations
