#include "operations/diagnostics/maintenance/maintenance.h"

#include "commands/bmic/controller_commands.h"
#include "core/device_queries.h"
#include "schema/array/logical_drive.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::uint8_t kUnitFailed = 1; // bUnitStatus
constexpr std::uint32_t kDisableHotplugEvents = 1;

bool hasFailedDataDrive(Schema::Array& array)
{
    return std::ranges::any_of(Core::findAssociated(array, ASSOCIATION_DATA_DRIVE), [](const Core::DevicePtr& drive) {
        return drive->GetValueFor(ATTR_NAME_STATUS) == ATTR_VALUE_STATUS_FAILED;
    });
}

/// Every array controller at or below the array's controller needs memory for the rewrite. A host bus adapter or a
/// failed controller has none to look at, and passes.
bool lacksTransformationMemory(Schema::Array& array)
{
    const Core::DevicePtr controller = findControllerOrHBA(array);
    if (!controller)
        return false;
    return std::ranges::any_of(Core::findDescendants(controller, ATTR_VALUE_TYPE_ARRAY_CONTROLLER),
                               [](const Core::DevicePtr& found) {
                                   return !found->HasAttribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE) ||
                                          found->GetValueFor(ATTR_NAME_TRANSFORMATION_CACHE_SIZE) == "0";
                               });
}

void refresh(Schema::LogicalDrive& drive, Core::OperationReturn& result)
{
    const std::uint16_t number = drive.GetDriveNumber();
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
    if (!executeAndReport(configuration, drive, result))
        return;
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
    if (!executeAndReport(status, drive, result))
        return;

    if (status.payload().bUnitStatus == kUnitFailed) {
        SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> write(number, configuration.buffer());
        executeAndReport(write, drive, result);
        return;
    }
    SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(number, configuration.buffer());
    executeAndReport(change, drive, result);
    NoTransferLogicalDriveCommand<BypassVolumeStateTrait> bypass(number);
    executeAndReport(bypass, drive, result);
}

} // namespace

Core::FilterReturn WriteRefreshLogicalDrives::availability(Schema::Array& array) const
{
    return Core::available()
        .require(array.GetLogicalDriveMap().any(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
        .require(array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK)
        .refuseIf(hasFailedDataDrive(array), ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE)
        .refuseIf(lacksTransformationMemory(array), ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO,
                  "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
                  "Repair or add a cache board");
}

Core::OperationReturn WriteRefreshLogicalDrives::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(array)) {
        if (!result)
            break;
        refresh(*drive, result);
    }
    return result;
}

Core::FilterReturn WriteRecoverCacheModule::availability(Schema::ArrayController& controller) const
{
    return Core::available().require(controller.HasAttributeValue(ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE,
                                                                  ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE),
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn WriteRecoverCacheModule::visit(Schema::ArrayController& controller)
{
    NoTransferControllerCommand<RecoverCacheModuleTrait> recover;
    Core::OperationReturn result;
    executeAndReport(recover, controller, result);
    return result;
}

Core::OperationReturn WriteRescanPhysicalDrives::visit(Schema::ArrayController& controller)
{
    NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(kDisableHotplugEvents);
    Core::OperationReturn paused;
    executeAndReport(pause, controller, paused);

    // A pause that is not undone leaves the controller's background activity stopped, so the resume goes out whatever
    // became of the pause, with a result of its own.
    NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume;
    Core::OperationReturn resumed;
    executeAndReport(resume, controller, resumed);
    return paused ? resumed : paused;
}

Core::OperationReturn WriteFailPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    SetControllerCommand<FailPhysicalDriveTrait> fail;
    fail.payload().wPhysicalDrive = drive.GetDeviceNumber();
    Core::OperationReturn result;
    executeAndReport(fail, drive, result);
    return result;
}

} // namespace Operations
