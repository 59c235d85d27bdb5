#include "operations/config/array/automatic/create_array_and_raid0.h"

#include "operations/config/array/automatic/steps.h"
#include "operations/config/array/create_array.h"
#include "operations/config/array/drive_selection.h"
#include "operations/registry/filters/creation_filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

Core::OperationReturn createRaid0Array(Schema::ArrayController& controller, const DriveSelection& drive)
{
    std::shared_ptr<Schema::Array> array;
    if (auto added = WriteCreateArray::addArray(ArrayPurpose::Data, drive, controller, array); !added)
        return added;

    Core::OperationReturn result = reenumerateController(controller);
    if (result)
        result = createLargestLogicalDrive(*array, ATTR_VALUE_RAID_0).value_or(Core::failure());
    return abandonIfEmpty(*array, std::move(result));
}

} // namespace

Core::FilterReturn WriteCreateArrayAndR0::availability(Schema::ArrayController& controller) const
{
    return FilterCreateArray().Apply(controller);
}

void WriteCreateArrayAndR0::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const PhysicalDrives drives = collectUnassignedDrives(controller);
    addDriveClass(root, drives).setCountLimits(1, drives.size());
}

Core::OperationReturn WriteCreateArrayAndR0::visit(Schema::ArrayController& controller)
{
    DriveSelection selection(controller);
    Core::OperationReturn result = selection.read(*this);
    if (result)
        result = selection.checkCanJoin({});
    for (auto drive = selection.drives().begin(); drive != selection.drives().end() && result; ++drive)
        result = createRaid0Array(controller, DriveSelection(controller, {*drive}));
    return result;
}

} // namespace Operations
