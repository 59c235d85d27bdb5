#include "operations/info/erase/erase_request.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "commands/transport/bmic_device.h"

bool hasEraseWord(DriveLimits controller, EraseTarget target)
{
    return target.number < (target.kind == DriveKind::Logical ? LogicalDriveEraseStates(controller).bitCapacity()
                                                              : PhysicalDriveEraseStates(controller).bitCapacity());
}

Core::OperationReturn requestErase(BMICDevice& transport, EraseTarget target, EraseWord word)
{
    if (!hasEraseWord(transport, target))
        return Core::notSupported();

    Core::OperationReturn result;
    SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
    if (!executeAndReport(sense, transport, result))
        return result;

    // A reported state that went back would be taken for an action, so both lists start from zeros.
    PhysicalDriveEraseStates physicalDrives(transport);
    LogicalDriveEraseStates logicalDrives(transport);
    if (target.kind == DriveKind::Logical)
        logicalDrives.set(target.number, word.bits());
    else
        physicalDrives.set(target.number, word.bits());

    SetControllerCommand<EraseDriveTrait> erase(sense.buffer());
    if (!physicalDrives.writeTo(erase.buffer()) || !logicalDrives.writeTo(erase.buffer()))
        return Core::failure();

    executeAndReport(erase, transport, result);
    return result;
}
