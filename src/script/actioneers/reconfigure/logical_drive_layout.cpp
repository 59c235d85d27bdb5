#include "script/actioneers/reconfigure/logical_drive_layout.h"

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/logical_drive.h"
#include "script/actioneers/reconfigure/logical_drive_changes.h"
#include "script/actioneers/rediscovery.h"
#include "script/support/capabilities/logical_drive.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"

#include <optional>
#include <utility>

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kExtend = OPERATION_WRITE_EXTEND_LOGICAL_DRIVE;
constexpr const char* kMigrate = OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE;

struct Layout {
    std::string raid;
    std::string stripeBlocks;
    std::string parityGroups;

    bool operator==(const Layout&) const = default;
};

Layout layoutOf(const Core::Device& drive)
{
    return {drive.GetValueFor(ATTR_NAME_RAID), drive.GetValueFor(ATTR_NAME_STRIPE_SIZE),
            drive.GetValueFor(ATTR_NAME_PARITY_GROUP_COUNT)};
}

Layout fillMigrateDefaults(const LogicalDriveChanges& changes, const Layout& present)
{
    Layout wanted = {changes.raid.empty() ? present.raid : changes.raid,
                     changes.stripeBlocks.empty() ? present.stripeBlocks : changes.stripeBlocks, changes.parityGroups};
    if (wanted.parityGroups.empty() && Operations::RaidLayout{wanted.raid}.hasParityGroups())
        wanted.parityGroups = present.parityGroups;
    return wanted;
}

bool refuse(CError& errors, CError::errorTypes code, std::string detail = {})
{
    errors.addError(code, std::move(detail));
    return false;
}

bool checkNotTransforming(const Core::DevicePtr& array, CError& errors)
{
    return checkTransformingStateSeen(array, errors) &&
           (!array->IsAttributeTrue(ATTR_NAME_IS_ARRAY_TRANSFORMING) ||
            refuse(errors, CError::ArrayTransforming, " Array: " + array->GetValueFor(ATTR_NAME_ARRAY_LABEL)));
}

std::string whyNotExtendable(const Core::DevicePtr& drive)
{
    const std::string reason = getUnavailableReason(drive, kExtend);
    if (reason == ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO)
        return ", there is a problem with controller cache.";
    if (reason == ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE)
        return ", no space available.";
    return getUnavailableReasonText({}, drive, kExtend);
}

/// Gives a level with parity groups their default number, if it has none.
bool checkOffered(const Core::DevicePtr& drive, Layout& layout, CError& errors)
{
    // The refusal keeps its empty detail, but for an array left on two drive sets by a change of its drives cut
    // short: nothing else would tell the user why every migration of it is refused.
    const std::string reason = getUnavailableReason(drive, kMigrate);
    const bool isCutShort = reason == ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVES_ON_DIFFERENT_DRIVES ||
                            reason == ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_STOPPED_PART_OF_THE_WAY;
    const Step::Report cannotMigrate = {CError::CannotMigrateLogicalDrive,
                                        {.reason = isCutShort ? Wording::Reason::Sentence : Wording::Reason::LeftOut}};
    if (!Step{kMigrate, cannotMigrate}.checkAvailable(drive, errors))
        return false;
    if (!isMigrateRaidSupported(drive, layout.raid))
        return refuse(errors, CError::InvalidRaid, ", Requested: RAID" + getRaidLevelText(layout.raid));
    // The report shows the count as the script gave it, not the default that the check puts in its place.
    if (const std::string requested = layout.parityGroups;
        !isValidMigrateParityGroups(drive, layout.raid, layout.parityGroups))
        return refuse(errors, CError::InvalidParityGroups, ", Requested: " + requested);
    if (!isValidMigrateStripeSize(drive, layout.raid, layout.parityGroups, layout.stripeBlocks))
        return refuse(errors, CError::InvalidStripSize, ", Requested: " + blocksToStripeSize(layout.stripeBlocks));
    return true;
}

} // namespace

bool resizeLogicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& array, const LogicalDriveChanges& changes,
                        CError& errors)
{
    const bool mayShrink = !changes.shrinkSize.empty();
    const std::string maximum = getMaxExtendBlocks(drive);
    const std::uint64_t present = drive->GetNumber(ATTR_NAME_USEABLE_BLOCKS);
    const std::uint64_t requested =
        getRequestedSizeBlocks(mayShrink ? changes.shrinkSize : changes.size, changes.sizeBlocks, maximum);
    if (requested / kBlocksPerMebibyte == present / kBlocksPerMebibyte)
        return true;
    // A capture asks for the largest that a creation offers for a logical drive that other software made larger, which
    // holds that already.
    if (const auto logicalDrive = std::dynamic_pointer_cast<Schema::LogicalDrive>(drive);
        !mayShrink && requested < present && logicalDrive) {
        const std::optional<std::uint64_t> largest = Operations::largestOfferedWhereItStands(*logicalDrive);
        if (largest && requested / kBlocksPerMebibyte == *largest / kBlocksPerMebibyte)
            return true;
    }

    if (!checkTransformingStateSeen(array, errors))
        return false;
    if (!drive->HasOperation(kExtend))
        return checkRefusalReadable(drive, kExtend, errors) &&
               refuse(errors, CError::CannotExtendLogicalDrive, whyNotExtendable(drive));
    if (!checkNotTransforming(array, errors))
        return false;

    const std::uint64_t smallest = Operations::minLogicalDriveBlocks(drive->GetNumber<std::uint8_t>(ATTR_NAME_SECTORS));
    if (requested < (mayShrink ? smallest : present))
        return refuse(errors, CError::ExtendSizeTooSmall);
    if (requested > parseSize(maximum))
        return refuse(errors, CError::NoSpaceToExtend);

    return runOperation(
        drive, kExtend, ATTR_NAME_USEABLE_BLOCKS, std::to_string(requested), changes.resizing, errors,
        [&](std::string detail) { (void)refuse(errors, CError::CannotExtendLogicalDrive, std::move(detail)); });
}

bool migrateLogicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& array, const LogicalDriveChanges& changes,
                         CError& errors)
{
    const Layout present = layoutOf(*drive);
    Layout wanted = fillMigrateDefaults(changes, present);
    if (wanted == present)
        return true;
    if (!checkNotTransforming(array, errors) || !checkOffered(drive, wanted, errors))
        return false;

    const Step::Arguments arguments = {
        {ATTR_NAME_RAID, wanted.raid},
        {ATTR_NAME_STRIPE_SIZE, wanted.stripeBlocks},
        {ATTR_NAME_PARITY_GROUP_COUNT, wanted.parityGroups},
    };
    const Core::OperationReturn result = Core::performByName(*drive, kMigrate, arguments);
    if (result)
        return true;
    if (reportFailedRead(result, errors))
        return false;
    return refuse(errors, CError::CannotMigrateLogicalDrive,
                  changes.migrating ? getFailedStatementText(result, {}, changes.migrating)
                                    : getFailureReasonText({".  ", "."}, result));
}
