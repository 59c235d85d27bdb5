#include "operations/config/array/transform/relocation.h"

#include "common/capacity.h"
#include "operations/config/array/create_array.h"
#include "operations/config/array/plan/virtual_array.h"

namespace Operations {

using namespace Interface::Vocabulary;

void describeReplacementGroups(Core::Capability& parent, const Schema::Array& source, const ReplacementGroups& groups)
{
    const std::size_t count = source.GetDataDriveMap().count();
    Core::Capability& interfaces = parent.addClass(ATTR_NAME_INTERFACE, {.action = Core::Action::None});
    for (const auto& [interface, drives] : groups) {
        Core::Capability& group = interfaces.addInstance(interface, {.isDefault = !interfaces.HasChildren()});
        addDriveClass(group, drives).setCountLimits(count, count);
    }
}

JoiningRules rulesForNewArray(const Schema::Array& source, const DriveSelection& drives)
{
    return {drives.interface(), minimumDriveBlocks(source, RequiredSize::UsedExtent)};
}

Core::OperationReturn relocate(Schema::Array& source, Schema::Array& target)
{
    const auto departure = VirtualArrayFactory::getVirtualArray(source);
    const auto arrival = VirtualArrayFactory::getVirtualArray(target);
    const auto alignment = target.GetNumber<std::uint32_t>(ATTR_NAME_ALIGNMENT_SIZE);
    const bool align =
        alignment <= kBytesPerBlock || departure->requiredBlocksPerDrive(alignment) <= arrival->usableBlocksPerDrive();
    for (const VirtualLogicalDrive& drive : departure->logicalDrives())
        arrival->addLogicalDrive(drive, align);

    Core::OperationReturn result = arrival->commit();
    if (result)
        source.SetChanged(true);
    return result;
}

Core::OperationReturn relocateToNewArray(Schema::Array& source, const DriveSelection& drives)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(source);
    if (!controller)
        return Core::failure();
    std::shared_ptr<Schema::Array> target;
    if (auto added = WriteCreateArray::addArray(ArrayPurpose::Data, drives, *controller, target); !added)
        return added;

    // If the array cannot be read, it has no status.
    (void)target->Reenumerate();
    if (!target->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK)) {
        target->SetChanged(true);
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK);
    }
    return relocate(source, *target);
}

} // namespace Operations
