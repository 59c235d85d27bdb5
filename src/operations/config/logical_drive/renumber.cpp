#include "operations/config/logical_drive/renumber.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "core/device_queries.h"
#include "operations/config/logical_drive/readiness.h"
#include "operations/registry/filters.h"
#include "operations/registry/undo/command_history.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn WriteRenumberLogicalDrive::availability(Schema::LogicalDrive& drive) const
{
    const auto controller = findController(drive);
    return Core::available()
        .require(FilterIsDataLogicalDevice(), drive)
        .require(FilterIsNotCaching(), drive)
        .require(FilterControllerStatus(), drive)
        .require(FilterConfiguredController(), drive)
        .require(controller && controller->IsAttributeTrue(ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND),
                 ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE)
        .require(checkLogicalDriveReady(drive));
}

void WriteRenumberLogicalDrive::describeArguments(Schema::LogicalDrive& drive, Core::Capability& root)
{
    if (!drive.HasAttribute(ATTR_NAME_DRIVE_NUMBER))
        return;

    Core::Capability& numbers = root.addClass(ATTR_NAME_DRIVE_NUMBER, {.type = Core::InstanceType::Numeric});
    for (unsigned number = 0; number < drive.getMaxLogicalDrives(); ++number) {
        const bool isOwn = number == drive.GetDriveNumber();
        numbers.addInstance(std::to_string(number), {.isDefault = isOwn, .isCurrent = isOwn});
    }
}

Core::OperationReturn WriteRenumberLogicalDrive::visit(Schema::LogicalDrive& drive)
{
    const std::uint64_t number = getArgumentNumber(ATTR_NAME_DRIVE_NUMBER);
    if (number >= drive.getMaxLogicalDrives())
        return Core::invalidArgument(ATTR_NAME_DRIVE_NUMBER);

    // Also when the command reports a failure: it may have taken effect all the same.
    if (const auto controller = findController(drive))
        ConfigMod::CommandManager().Clear(controller->GetValueFor(ATTR_NAME_UNIQUE_ID));

    Core::OperationReturn result;
    SetControllerCommand<ReorderLogicalDriveTrait> reorder(makeRenumbering(drive, drive.GetDriveNumber(), number));
    executeAndReport(reorder, drive, result);
    return result;
}

} // namespace Operations
