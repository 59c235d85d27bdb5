#include "operations/config/identify/maintenance.h"

#include "commands/bmic/controller_commands.h"
#include "commands/transport/bmic_device.h"
#include "common/byte_view.h"

namespace Operations {

namespace {

/// A small controller may have the extended flags as well, as a second copy.
bool holdsAllFlags(const Maintenance& maintenance, DriveLimits controller)
{
    const MaintenanceFlags flags(controller);
    const std::size_t offset = maintenance->wOffsetToExtendedMaintenanceFlags;
    return offset == 0 ? !flags.isExtended() : offset + flags.bytes().size() <= maintenance.size();
}

} // namespace

Core::OperationReturn senseMaintenance(BMICDevice& transport, Maintenance& maintenance)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseMaintenanceTrait> sense;
    sense.setCacheBypass(true);
    sense.setNoCacheUpdate(true);
    if (!executeAndReport(sense, transport, result))
        return result;

    maintenance = sense.buffer();
    return holdsAllFlags(maintenance, transport) ? result : Core::failure();
}

Core::OperationReturn setMaintenance(BMICDevice& transport, Maintenance maintenance, const MaintenanceFlags& flags)
{
    if (!flags.writeTo(maintenance))
        return Core::failure();
    if (const std::size_t secondCopy = maintenance->wOffsetToExtendedMaintenanceFlags;
        secondCopy && !flags.isExtended())
        Common::storeBytes(maintenance.bytes(), secondCopy, flags.bytes());

    Core::OperationReturn result;
    SetControllerCommand<SetMaintenanceTrait> set(std::move(maintenance));
    set.setCacheBypass(true);
    executeAndReport(set, transport, result);
    return result;
}

} // namespace Operations
