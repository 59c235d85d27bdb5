#include "operations/config/logical_drive/set_visibility.h"

#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "operations/registry/filters.h"
#include "schema/controller/bus_rescan.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

bool isHidden(const Core::DevicePtr& drive)
{
    return drive->IsAttributeTrue(ATTR_NAME_IS_VOLUME_HIDDEN);
}

Core::OperationReturn setHidden(Schema::LogicalDrive& drive, bool hidden)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(drive.GetDriveNumber());
    if (!executeAndReport(sense, drive, result))
        return result;

    SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(drive.GetDriveNumber(), sense.buffer());
    LogicalDriveFlag::assign(change.payload().bBIOSDisableFlag, LogicalDriveFlag::kHidden, hidden);
    if (change.payload().bBIOSDisableFlag != sense.payload().bBIOSDisableFlag)
        executeAndReport(change, drive, result);
    return result;
}

} // namespace

Core::FilterReturn WriteSetVolumeVisibility::availability(Core::Device& device) const
{
    const Core::DeviceList drives = findLogicalDrives(device);
    return Core::available()
        .require(FilterIsDataLogicalDevice(), device)
        .require(FilterIsNotCaching(), device)
        .require(std::ranges::all_of(drives, isHidden) || std::ranges::none_of(drives, isHidden),
                 ATTR_VALUE_UNAVAILABLE_REASON_VOLUME_VISIBILITY_NOT_CONSISTENT);
}

void WriteSetVolumeVisibility::describeArguments(Core::Device& device, Core::Capability& root)
{
    const bool hidden = std::ranges::any_of(findLogicalDrives(device), isHidden);
    const char* current = hidden ? ATTR_VALUE_VOLUME_VISIBLE_FALSE : ATTR_VALUE_VOLUME_VISIBLE_TRUE;
    root.addChoices(ATTR_NAME_VOLUME_VISIBLE, {ATTR_VALUE_VOLUME_VISIBLE_TRUE, ATTR_VALUE_VOLUME_VISIBLE_FALSE},
                    current, current);
}

Core::OperationReturn WriteSetVolumeVisibility::setVisibility(Core::Device& device)
{
    if (!hasArgument(ATTR_NAME_VOLUME_VISIBLE))
        return Core::missingArgument(ATTR_NAME_VOLUME_VISIBLE);
    const bool hidden = isArgument(ATTR_NAME_VOLUME_VISIBLE, ATTR_VALUE_VOLUME_VISIBLE_FALSE);
    if (!hidden && !isArgument(ATTR_NAME_VOLUME_VISIBLE, ATTR_VALUE_VOLUME_VISIBLE_TRUE))
        return Core::invalidArgument(ATTR_NAME_VOLUME_VISIBLE);

    Core::OperationReturn result;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(device)) {
        if (result)
            result = setHidden(*drive, hidden);
    }
    Schema::rescanBusAfterWrite(device);
    return result;
}

} // namespace Operations
