#include "operations/config/mirror/split_array.h"

#include "operations/config/array/drive_selection.h"
#include "operations/config/mirror/checks.h"
#include "operations/config/mirror/configuration.h"
#include "operations/config/mirror/free_numbers.h"
#include "operations/config/mirror/mirror_sets.h"
#include "operations/config/mirror/twins.h"
#include "operations/registry/filters.h"
#include "schema/capability_mask.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Configuration = Schema::LogicalDrive::Configuration;

namespace {

/// Whether the drives make a whole copy is for the controller to say, even when there are none.
Core::OperationReturn readLeavingDrives(const Core::DeviceOperation& operation, const Schema::Array& array,
                                        DriveSelection& leaving)
{
    if (operation.getArgumentValues(ATTR_NAME_UNIQUE_ID, Core::DeviceOperation::ABSOLUTE).empty())
        return Core::success();
    if (auto named = leaving.read(operation); !named)
        return named;
    const bool areAllOwn = leaving.without(array.GetDataDriveMap()).count() == 0;
    return areAllOwn ? Core::success() : Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
}

/// The twin has the format version of its source, which may not know of hidden drives.
Core::OperationReturn raiseVersion(Schema::Array& array, std::uint16_t twinNumber)
{
    return editConfiguration<SetLogicalDriveConfigurationTrait>(array, twinNumber, [&](Configuration& twin) {
        stampVersion(twin, array);
        return true;
    });
}

} // namespace

Core::FilterReturn WriteSplitArray::availability(Schema::Array& array) const
{
    Core::FilterReturn result;
    result.require(FilterIsDataLogicalDevice(), array)
        .require(FilterIsNotCaching(), array)
        .require(FilterControllerStatus(), array)
        .require(FilterSplitMirrorSupported(), array)
        .require(checkOffline())
        .require(checkArrayStatus(array))
        .require(checkRoomForTwins(array));

    const Core::DeviceList drives = findLogicalDrives(array);
    MirrorLevelCheck levels;
    for (const auto& drive : drives)
        result.require(checkStatusOk(*drive)).require(levels.include(*drive));
    for (const auto& drive : drives)
        result.require(checkKeysAreStored(*drive));
    return result ? checkMirrorSets(array) : result;
}

void WriteSplitArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    if (!describeMirrorSets(array, root))
        return;
    const bool isOffline = Schema::capabilityMask().m_EnableOfflineSupport;
    root.addChoices(ATTR_NAME_HIDE_BACKUP_VOLUME,
                    {ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE, ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE},
                    isOffline ? ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE : ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE);
}

Core::OperationReturn WriteSplitArray::visit(Schema::Array& array)
{
    const bool hidesTwins = isArgument(ATTR_NAME_HIDE_BACKUP_VOLUME, ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE);
    return split(array, hidesTwins, [&](std::uint16_t twinNumber) {
        return hidesTwins ? raiseVersion(array, twinNumber) : Core::success();
    });
}

Core::OperationReturn WriteSplitArray::split(Schema::Array& array, bool hidesTwins, const TwinStep& finishTwin) const
{
    DriveSelection leaving(array);
    if (auto named = readLeavingDrives(*this, array, leaving); !named)
        return named;

    FreeLogicalDriveNumbers freeNumbers(array);
    const std::vector<std::uint16_t> numbers = array.GetLogicalDriveMap().drives();
    for (std::size_t split = 0; split < numbers.size(); ++split) {
        const Split request{freeNumbers.take(), leaving.map(), hidesTwins};
        const auto edit = [&](Configuration& source) { return request.applyTo(source, array); };
        if (auto broken = editConfiguration<JoinSplitLogicalDriveTrait>(array, numbers[split], edit); !broken)
            return cutShortAfter(std::move(broken), numbers, split);
        if (auto finished = finishTwin(request.twinNumber); !finished)
            return cutShortAfter(std::move(finished), numbers, split + 1);
    }
    return Core::success();
}

} // namespace Operations
