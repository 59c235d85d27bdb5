#include "operations/config/array/automatic/configure_unassigned_drives.h"

#include "operations/config/array/automatic/steps.h"
#include "operations/config/array/drive_selection.h"
#include "operations/config/logical_drive/raid_layout.h"
#include "operations/registry/filters/creation_filters.h"
#include "schema/array/array.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::size_t kMostDrivesWithoutSpare = 3;

bool canBeBuilt(RaidLayout layout)
{
    while (!layout.isValid() && layout.hasParityGroups() && layout.parityGroups < UINT8_MAX)
        ++layout.parityGroups;
    return layout.isValid();
}

Core::DeviceOperation::Argument naming(const Core::Device& drive)
{
    return {ATTR_NAME_UNIQUE_ID, drive.GetValueFor(ATTR_NAME_UNIQUE_ID)};
}

Core::OperationReturn build(Schema::ArrayController& controller, const AutomaticArray& planned,
                            const std::string& raidLevel)
{
    Core::DeviceOperation::ArgumentList drives;
    for (const auto& drive : planned.dataDrives)
        drives.push_back(naming(*drive));
    Core::OperationReturn result = Core::performByName(controller, OPERATION_WRITE_CREATE_ARRAY, drives);
    if (!result)
        return result;

    const auto array = Core::descendant<Schema::Array>(
        controller, {{ATTR_NAME_ARRAY_NUMBER, result.GetValueFor(ATTR_NAME_ARRAY_NUMBER)}});
    if (!array)
        return Core::failure();

    result = reenumerateController(controller);
    if (result)
        result = Core::performByName(*array, OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, {{ATTR_NAME_RAID, raidLevel}});
    result = abandonIfEmpty(*array, std::move(result));

    if (result && planned.spare && array->HasOperation(OPERATION_WRITE_MANAGE_SPARE_DRIVE))
        return performAndReenumerate(*array, OPERATION_WRITE_MANAGE_SPARE_DRIVE, {naming(*planned.spare)});
    return result;
}

/// Those that the tree shows unassigned and fit for a new array.
PhysicalDrives candidatesOf(const Core::Device& controller)
{
    PhysicalDrives drives = collectUnassignedDrives(controller);
    std::erase_if(drives, [&](const auto& drive) { return !isUsableForNewArray(*drive, controller); });
    return drives;
}

} // namespace

AutomaticArray planNextAutomaticArray(const Core::Device& controller, PhysicalDrives candidates, bool assignSpare)
{
    AutomaticArray planned{std::move(candidates), nullptr};
    PhysicalDrives& drives = planned.dataDrives;
    if (drives.empty())
        return planned;

    // A drive whose size is not known would leave the new array no room.
    std::stable_sort(drives.begin(), drives.end(), [](const auto& left, const auto& right) {
        return left->GetNumber(ATTR_NAME_TOTAL_BLOCKS) > right->GetNumber(ATTR_NAME_TOTAL_BLOCKS);
    });
    const std::string interface = drives.front()->GetValueFor(ATTR_NAME_INTERFACE);
    std::erase_if(drives, [&](const auto& drive) { return drive->GetValueFor(ATTR_NAME_INTERFACE) != interface; });

    if (assignSpare && drives.size() > kMostDrivesWithoutSpare) {
        planned.spare = drives.front();
        drives.erase(drives.begin());
    }
    drives.resize(std::min<std::size_t>(drives.size(), maxDrivesPerArray(controller)));
    return planned;
}

std::vector<std::string> automaticRaidLevels(Core::Device& controller, std::uint16_t driveCount)
{
    std::vector<std::string> levels;
    if (const auto supported = supportedRaidLevels(controller)) {
        for (const std::string& level : supported->instanceValues()) {
            if (canBeBuilt({level, driveCount}))
                levels.push_back(level);
        }
    }
    return levels;
}

Core::FilterReturn WriteConfigureUnassignedPhysicalDrive::availability(Schema::ArrayController& controller) const
{
    return FilterConfigureUnassignedPhysicalDrive().Apply(controller);
}

void WriteConfigureUnassignedPhysicalDrive::describeArguments(Schema::ArrayController& controller,
                                                              Core::Capability& root)
{
    if (!supportedRaidLevels(controller))
        return;

    const std::uint16_t driveCount =
        planNextAutomaticArray(controller, candidatesOf(controller), /*assignSpare=*/true).dataDrives.size();
    Core::Capability& levels = root.addClass(ATTR_NAME_RAID);
    for (const std::string& level : automaticRaidLevels(controller, driveCount))
        levels.addInstance(level);
    levels.defaultToLastInstance();
}

Core::OperationReturn WriteConfigureUnassignedPhysicalDrive::visit(Schema::ArrayController& controller)
{
    const std::string raidLevel = getArgumentValue(ATTR_NAME_RAID);
    const bool assignSpare = isArgument(ATTR_NAME_ASSIGN_SPARE, ATTR_VALUE_ASSIGN_SPARE_TRUE);

    Core::OperationReturn result;
    while (result && FilterCreateArray().Apply(controller)) {
        // The drives of a box whose map the latest reading missed come after the others, and would be planned so.
        if (controller.IsAttributeTrue(ATTR_NAME_ENCLOSURES_PARTLY_READ))
            return Core::readFailure(Core::failure());
        result =
            build(controller, planNextAutomaticArray(controller, candidatesOf(controller), assignSpare), raidLevel);
    }
    return result;
}

} // namespace Operations
