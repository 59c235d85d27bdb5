#include "operations/config/mirror/create_backup.h"

#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "operations/config/mirror/checks.h"
#include "operations/config/mirror/configuration.h"
#include "operations/config/mirror/mirror_sets.h"
#include "operations/registry/filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

struct Explanation {
    std::string_view reason;
    std::string_view comment;
};

constexpr Explanation kExplanations[] = {
    {ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
     "The array status is not OK - ATTR_NAME_STATUS != OK or ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"},
    {ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
     "The array status is Initializing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"},
    {ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED,
     "The maximum number or logical drives for this controller has been reached"},
    {ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED, "The array logical drive count is 0"},
    {ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK, "The array status is not OK - ATTR_NAME_STATUS != OK"},
    {ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10,
     "The logical drive in this array is not RAID1 or RAID10"},
    {ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS, "The array contains both RAID10 and RAID10ADM volumes"},
};

Core::FilterReturn explained(Core::FilterReturn outcome)
{
    for (const auto& [reason, comment] : kExplanations) {
        if (outcome.GetUnavailableReason() == reason)
            outcome.SetUnavailableReasonComment(comment);
    }
    return outcome;
}

Core::FilterReturn checkCanBeSplit(const Schema::Array& array)
{
    Core::FilterReturn result = checkArrayStatus(array).require(checkRoomForTwins(array));
    MirrorLevelCheck levels;
    for (const auto& drive : findLogicalDrives(array))
        result.require(checkStatusOk(*drive)).require(checkKeysAreStored(*drive)).require(levels.include(*drive));
    return result;
}

Core::OperationReturn markAsBackup(Schema::Array& array, std::uint16_t twinNumber, std::uint32_t timestamp)
{
    const auto mark = [&](Schema::LogicalDrive::Configuration& twin) {
        if (!rewriteDataDrives(twin, array))
            return false;
        twin->bLogicalDriveProperty |= LogicalDriveFlag::kSplitMirrorBackup;
        twin->dwBackupTimestamp = timestamp;
        stampVersion(twin, array);
        return true;
    };
    return editConfiguration<SetLogicalDriveConfigurationTrait>(array, twinNumber, mark, SenseCaching::KeepOutOfCache);
}

} // namespace

Core::FilterReturn WriteCreateSplitMirrorBackup::availability(Schema::Array& array) const
{
    Core::FilterReturn result;
    result.require(FilterIsDataLogicalDevice(), array)
        .require(FilterIsNotCaching(), array)
        .require(FilterControllerStatus(), array)
        .require(FilterMirrorBackupAndRollbackSupported(), array)
        .require(explained(checkCanBeSplit(array)))
        .require(FilterEncryptionCheckControllerLockout(), array);
    return result ? checkMirrorSets(array) : result;
}

void WriteCreateSplitMirrorBackup::describeArguments(Schema::Array& array, Core::Capability& root)
{
    describeMirrorSets(array, root);
}

Core::OperationReturn WriteCreateSplitMirrorBackup::visit(Schema::Array& array)
{
    const std::uint32_t timestamp = Schema::LogicalDrive::BackupTimestamp();
    return split(array, /*hidesTwins=*/true,
                 [&](std::uint16_t twinNumber) { return markAsBackup(array, twinNumber, timestamp); });
}

} // namespace Operations
