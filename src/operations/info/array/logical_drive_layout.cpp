// What the logical drives of an array say about it: its gaps, its free space and the work going on in it.
#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "interface/vocabulary.h"
#include "operations/info/array/extent_layout.h"
#include "operations/info/array/read_array_info.h"
#include "operations/info/controller_features.h"
#include "operations/info/publishing.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::string_view kTransformingStatuses[] = {
    ATTR_VALUE_STATUS_INTERIM_RECOVERY,
    ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
    ATTR_VALUE_STATUS_RECOVERING,
    ATTR_VALUE_STATUS_EXPANDING,
    ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
    ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
    ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
    ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
    ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
};

/// Each flag holds when it does for any of the logical drives.
struct Survey {
    ExtentLayout layout;
    bool transforming = false;
    bool erasing = false;
    bool initializing = false;
    bool pathFailure = false;
    bool faultTolerant = false;
};

void noteStatus(Survey& survey, const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& payload)
{
    const std::string status = Schema::LogicalDrive::ToStatusValue(payload);
    survey.transforming |= std::ranges::count(kTransformingStatuses, status) != 0;
    survey.erasing |= status == ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    survey.initializing |= status == ATTR_VALUE_STATUS_RPI_IN_PROGRESS || status == ATTR_VALUE_STATUS_RPI_QUEUED;
    survey.pathFailure |= (payload->bRedundantCablingFlags & LogicalDriveFlag::kPathFailure) != 0;
}

/// Stops at the first command that fails.
Core::OperationReturn surveyLogicalDrives(Schema::Array& array, Survey& survey)
{
    Core::OperationReturn result;
    for (const std::uint16_t number : array.GetLogicalDriveMap().drives()) {
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!executeAndReport(status, array, result))
            break;
        noteStatus(survey, status.buffer());

        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number);
        if (!executeAndReport(config, array, result))
            break;
        survey.faultTolerant |= config.payload().wFaultToleranceMode != 0;
        const auto [offset, blocks] = Schema::LogicalDrive::GetDataOffsetAndBlocksPerDrive(array, config.buffer());
        survey.layout.add(number, offset, blocks, config.payload().bLogicalDriveAlignment);
    }
    return result;
}

void publishSurvey(Schema::Array& array, const Survey& survey)
{
    const ExtentLayout& layout = survey.layout;
    array.SetOrRemove(ATTR_NAME_ARRAY_HAS_GAPS, layout.hasGaps(), ATTR_VALUE_ARRAY_HAS_GAPS_TRUE);
    array.SetOrRemove(ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, survey.faultTolerant,
                      ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE);
    array.SetOrRemove(ATTR_NAME_IS_ARRAY_TRANSFORMING, survey.transforming, ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE);
    array.SetAttribute(ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, std::to_string(layout.lastDrive()));
    array.SetFlag(ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, layout.hasUnalignedDrives());
    array.SetAttribute(ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, std::to_string(layout.maxAlignedBlockSize()));
}

/// An array with an unusable drive has no blocks in its geometry, and so none that are free.
void publishFreeSpace(Schema::Array& array, const ExtentLayout& layout)
{
    const std::uint64_t total = array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
    const std::uint64_t usable = total - std::min(total, array.GetNumber(ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
    const std::uint64_t freePerDrive = usable - std::min(usable, layout.firstFreeBlock());

    array.SetAttribute(ATTR_NAME_NEXT_DATA_OFFSET, std::to_string(layout.nextDataOffset()));
    array.SetAttribute(ATTR_NAME_FREE_BLOCKS, std::to_string(freePerDrive * array.GetDataDriveMap().count()));
}

} // namespace

Core::OperationReturn ReadArrayInfo::readLogicalDriveLayout(Schema::Array& array, Findings& findings)
{
    removeAttributes(array,
                     {ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, ATTR_NAME_IS_ARRAY_TRANSFORMING,
                      ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, ATTR_NAME_ARRAY_HAS_GAPS,
                      ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, ATTR_NAME_NEXT_DATA_OFFSET, ATTR_NAME_FREE_BLOCKS});

    Survey survey{ExtentLayout(array.GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE),
                               array.GetNumber(ATTR_NAME_ALIGNMENT_SIZE))};
    if (array.GetLogicalDriveMap().any()) {
        Core::OperationReturn result = surveyLogicalDrives(array, survey);
        if (controllerHas(array, ATTR_NAME_MULTI_PATH_SUPPORTED))
            array.SetAttribute(ATTR_NAME_MULTI_DOMAIN_STATUS, survey.pathFailure
                                                                  ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                                  : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        if (!result) {
            // A logical drive left out may be the one that is transforming.
            array.SetAttribute(ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_UNKNOWN);
            return result;
        }
        publishSurvey(array, survey);
        // So may one that discovery kept as an earlier reading showed it, whose status it could not sense: its extent
        // was read here, and so the free space is known.
        if (array.GetDescription().keptLogicalDrives.any())
            array.SetAttribute(ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_UNKNOWN);
    }
    publishFreeSpace(array, survey.layout);

    findings.erasing |= survey.erasing;
    findings.initializing |= survey.initializing;
    return Core::success();
}

void ReadArrayInfo::describePlannedLayout(Schema::Array& array, std::span<const VolumeExtent> volumes)
{
    ExtentLayout layout(array.GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE),
                        array.GetNumber(ATTR_NAME_ALIGNMENT_SIZE));
    std::uint16_t number = 0;
    for (const VolumeExtent& volume : volumes)
        layout.add(number++, volume.offset, volume.blocksPerDrive, volume.alignmentExponent);
    publishFreeSpace(array, layout);
}

} // namespace Operations
