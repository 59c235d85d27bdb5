#include "operations/config/erase/stop_drive_erase.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "operations/info/erase/erase_request.h"
#include "schema/controller/bus_rescan.h"

namespace Operations {

namespace {

Core::OperationReturn removeEraseMark(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(drive.GetDriveNumber());
    if (!executeAndReport(sense, drive, result) || !(sense.payload().bBIOSDisableFlag & LogicalDriveFlag::kHidden))
        return result;

    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(drive.GetDriveNumber(), sense.buffer());
    LogicalDriveFlag::assign(set.payload().bBIOSDisableFlag, LogicalDriveFlag::kHidden, false);
    const bool sharesArray = findLogicalDrives(drive.GetParent()).size() > 1;
    if (sharesArray && !SpareDriveMap(drive).writeTo(set.buffer()))
        return Core::failure();

    executeAndReport(set, drive, result);
    Schema::rescanBusAfterWrite(drive);
    return result;
}

} // namespace

Core::OperationReturn stopDriveErase(Schema::PhysicalDrive& drive)
{
    return requestErase(drive, {DriveKind::Physical, drive.GetDeviceNumber()}, EraseWord::stop());
}

Core::OperationReturn stopDriveErase(Schema::LogicalDrive& drive)
{
    const Core::OperationReturn result =
        requestErase(drive, {DriveKind::Logical, drive.GetDriveNumber()}, EraseWord::stop());
    return result ? removeEraseMark(drive) : result;
}

} // namespace Operations
