#include "operations/config/logical_drive/set_name.h"

#include "commands/bmic/controller_commands.h"
#include "operations/config/logical_drive/readiness.h"
#include "operations/registry/filters/controller_filters.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::size_t kLongestName = sizeof(LABEL_LOGICAL_DRIVE::pbLogicalDriveLabel);

char printable(char character)
{
    return character >= ' ' && character <= '~' ? character : ' ';
}

} // namespace

Core::FilterReturn WriteSetLogicalDriveName::availability(Schema::LogicalDrive& drive) const
{
    return Core::available().require(FilterControllerStatus(), drive).require(checkLogicalDriveReady(drive));
}

void WriteSetLogicalDriveName::describeArguments(Schema::LogicalDrive& drive, Core::Capability& root)
{
    addLogicalDriveNameClass(root, drive.GetValueFor(ATTR_NAME_LOGICAL_DRIVE_NAME));
}

Core::OperationReturn WriteSetLogicalDriveName::visit(Schema::LogicalDrive& drive)
{
    if (!hasArgument(ATTR_NAME_LOGICAL_DRIVE_NAME))
        return Core::missingArgument(ATTR_NAME_LOGICAL_DRIVE_NAME);
    return applyLogicalDriveLabel(drive, drive.GetDriveNumber(), getArgumentValue(ATTR_NAME_LOGICAL_DRIVE_NAME));
}

Core::OperationReturn applyLogicalDriveLabel(BMICDevice& transport, std::uint16_t driveNumber, std::string_view name)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(driveNumber);
    if (!executeAndReport(identify, transport, result))
        return result;

    SetLogicalDriveCommand<LabelLogicalDriveTrait> label(driveNumber);
    label.payload().dwLogicalDriveIdentifier = identify.payload().dwVolumeIdentifier;
    std::ranges::transform(name.substr(0, kLongestName), label.payload().pbLogicalDriveLabel, printable);
    executeAndReport(label, transport, result);
    return result;
}

void addLogicalDriveNameClass(Core::Capability& parent, std::string_view currentName)
{
    parent.addRange(ATTR_NAME_LOGICAL_DRIVE_NAME, Core::InstanceType::String, 0, kLongestName)
        .addInstance(currentName, Core::kDefaultAndCurrent);
}

} // namespace Operations
