#include "operations/info/logical_drive/read_expand_rebuild_info.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/info/logical_drive/progress.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

void publish(const VolumeProgress& progress, Core::AttributeSource& target)
{
    if (!progress.isQueued())
        progress.publishBlocksLeft(target);
    if (progress.isQueued() || progress.hasTotal())
        progress.publishPercentages(target);
}

} // namespace

Core::FilterReturn ReadExpandRebuildInfo::availability(Schema::LogicalDrive& drive) const
{
    const bool hasBeenRead = drive.HasAttribute(ATTR_NAME_STATUS) && drive.HasAttribute(ATTR_NAME_BLOCKS_PER_DRIVE) &&
                             drive.HasAttribute(ATTR_NAME_USEABLE_BLOCKS);
    const bool hasWorkLeft =
        drive.HasAttribute(ATTR_NAME_BLOCKS_LEFT_TO_EXPAND) || drive.HasAttribute(ATTR_NAME_BLOCKS_LEFT_TO_REBUILD);
    return Core::available().require(hasBeenRead && hasWorkLeft, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive& drive)
{
    VolumeProgress::withdraw(drive);

    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(drive.GetDriveNumber());
    status.setCacheBypass(true);
    Core::OperationReturn result;
    if (!executeAndReport(status, drive, result))
        return result;

    drive.SetAttribute(ATTR_NAME_STATUS, Schema::LogicalDrive::ToStatusValue(status.buffer()));
    const VolumeProgress progress(drive, status.buffer());
    publish(progress, drive);
    publish(progress, result);
    return result;
}

} // namespace Operations
