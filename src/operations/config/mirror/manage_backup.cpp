#include "operations/config/mirror/manage_backup.h"

#include "operations/config/mirror/checks.h"
#include "operations/config/mirror/configuration.h"
#include "operations/config/mirror/twins.h"
#include "operations/registry/filters.h"
#include "schema/controller/bus_rescan.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Configuration = Schema::LogicalDrive::Configuration;

namespace {

bool isOrphan(const Schema::Array& array)
{
    return array.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN);
}

/// The backup of this array, or null.
std::shared_ptr<Schema::Array> findMatchingArray(const Schema::Array& primary)
{
    const auto isBackup = [](const Core::DevicePtr& drive) {
        return drive->HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                        ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP);
    };
    for (const auto& other : findOtherHalves(primary)) {
        if (std::ranges::all_of(findLogicalDrives(other), isBackup))
            return other;
    }
    return nullptr;
}

Core::OperationReturn activate(Schema::Array& backup)
{
    const auto makeOrdinary = [&backup](Configuration& configuration) {
        if (!rewriteDataDrives(configuration, backup))
            return false;
        clearBackupMarks(*configuration);
        stampVersion(configuration, backup);
        return true;
    };

    Core::OperationReturn result;
    for (const auto& drive : logicalDrivesByOffset(backup)) {
        result = editConfiguration<SetLogicalDriveConfigurationTrait>(backup, drive->GetDriveNumber(), makeOrdinary);
        if (!result)
            break;
    }
    // Also after a failure: the drives before it have become visible.
    Schema::rescanBusAfterWrite(backup);
    return result;
}

Core::OperationReturn rejoin(Schema::Array& primary, const Schema::Array& backup, MirrorRequest request)
{
    // A remirror keeps the primary's logical drives, a rollback the backup's.
    const auto keepsPrimary = [request](const Twins&) { return request != MirrorRequest::Rollback; };
    return joinEachPair(primary, backup, keepsPrimary, [&](const JoinedPair& pair, const JoinedMirror& mirror) {
        return editConfiguration<JoinSplitLogicalDriveTrait>(primary, pair.kept, [&](Configuration& configuration) {
            if (!Join{pair.absorbed, mirror.drives, mirror.isThreeWay, request}.applyTo(configuration, primary))
                return false;
            clearBackupMarks(*configuration);
            stampVersion(configuration, primary);
            return true;
        });
    });
}

} // namespace

Core::FilterReturn WriteManageSplitMirrorBackup::availability(Schema::Array& array) const
{
    Core::FilterReturn result;
    result.require(FilterControllerStatus(), array)
        .require(FilterIsNotCaching(), array)
        .require(FilterMirrorBackupAndRollbackSupported(), array)
        .require(checkCanBeHalf(array));

    if (array.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY))
        return result.refuseIf(!findMatchingArray(array), ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND);
    return result.require(isOrphan(array), ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                          "Array type is not Split Mirror Set Backup Orphan");
}

void WriteManageSplitMirrorBackup::describeArguments(Schema::Array& array, Core::Capability& root)
{
    Core::Capability& actions = root.addClass(ATTR_NAME_SPLIT_MIRROR_ACTION);
    if (isOrphan(array)) {
        actions.addInstance(ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP, Core::kDefault);
    } else if (findMatchingArray(array)) {
        actions.addInstance(ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR, Core::kDefault);
        actions.addInstance(ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK);
        actions.addInstance(ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP);
    }
}

Core::OperationReturn WriteManageSplitMirrorBackup::visit(Schema::Array& array)
{
    if (!hasArgument(ATTR_NAME_SPLIT_MIRROR_ACTION))
        return Core::missingArgument(ATTR_NAME_SPLIT_MIRROR_ACTION);
    const std::string action = getArgumentValue(ATTR_NAME_SPLIT_MIRROR_ACTION);
    const bool activates = action == ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP;
    if (isOrphan(array))
        return activates ? activate(array) : Core::invalidArgument(ATTR_NAME_SPLIT_MIRROR_ACTION);

    const auto backup = findMatchingArray(array);
    if (!backup)
        return noSignatureMatch();
    if (activates)
        return activate(*backup);
    if (action == ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR)
        return rejoin(array, *backup, MirrorRequest::Remirror);
    if (action == ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK)
        return rejoin(array, *backup, MirrorRequest::Rollback);
    return Core::invalidArgument(ATTR_NAME_SPLIT_MIRROR_ACTION);
}

} // namespace Operations
