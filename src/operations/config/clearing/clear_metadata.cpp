#include "operations/config/clearing/clear_metadata.h"

#include "commands/bmic/controller_commands.h"
#include "common/sync/signals_held_back.h"
#include "core/device_queries.h"
#include "operations/info/controller_features.h"
#include "operations/registry/filters/controller_filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint32_t kClearEverything = 1;
constexpr std::uint32_t kClearOneDrive = 2;

Core::OperationReturn sendClear(BMICDevice& transport, std::uint32_t action, std::uint16_t deviceNumber)
{
    SetControllerCommand<ClearControllerConfigTrait> command;
    command.payload().dwActionBits = action;
    command.payload().dwDriveSpecifier = deviceNumber;

    Core::OperationReturn result;
    executeAndReport(command, transport, result);
    return result;
}

Core::OperationReturn clearDrive(Schema::PhysicalDrive& drive)
{
    return sendClear(drive, kClearOneDrive, drive.GetDeviceNumber());
}

Core::FilterReturn checkCanClear(Core::Device& device, const std::string& what)
{
    return FilterControllerStatus().Apply(device).require(
        controllerHas(device, ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
        "The controller reports it does not support clearing " + what +
            " - pIDControllerBuffer->dwExtraControllerFlags & BIT3)",
        "Upgrade the controller or its FW");
}

Core::Devices<Schema::PhysicalDrive> maskedDrives(const Core::Device& controller)
{
    return Core::descendants<Schema::PhysicalDrive>(
        controller, {{ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE}});
}

} // namespace

Core::OperationReturn sendClearConfiguration(BMICDevice& transport)
{
    Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
    return sendClear(transport, kClearEverything, 0);
}

Core::FilterReturn WriteClearControllerConfigBMIC::availability(Core::Device& device) const
{
    return checkCanClear(device, "the config");
}

Core::OperationReturn WriteClearControllerConfigBMIC::visit(Schema::ArrayController& controller)
{
    return sendClearConfiguration(controller);
}

Core::OperationReturn WriteClearControllerConfigBMIC::visit(Schema::PhysicalDrive& drive)
{
    return clearDrive(drive);
}

Core::FilterReturn WriteClearRIS::availability(Schema::ArrayController& controller) const
{
    return checkCanClear(controller, "RIS")
        .refuseIf(maskedDrives(controller).empty(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS,
                  "The array does not have any physical drives with RIS masked from the HBA - "
                  "pPhysicalDriveStatus->bMiscDriveFlags & BIT7 ");
}

Core::FilterReturn WriteClearRIS::availability(Schema::PhysicalDrive& drive) const
{
    return checkCanClear(drive, "RIS")
        .require(drive.IsAttributeTrue(ATTR_NAME_MASKED_FROM_HBA_HAS_RIS),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS,
                 "The physical drive does not have a RIS masked from the HBA - "
                 "pPhysicalDriveStatus->bMiscDriveFlags & BIT7 ");
}

Core::OperationReturn WriteClearRIS::visit(Schema::ArrayController& controller)
{
    for (const auto& drive : maskedDrives(controller)) {
        if (auto result = clearDrive(*drive); !result)
            return result;
    }
    return Core::success();
}

Core::OperationReturn WriteClearRIS::visit(Schema::PhysicalDrive& drive)
{
    return clearDrive(drive);
}

} // namespace Operations
