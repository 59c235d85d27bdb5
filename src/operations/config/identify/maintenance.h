#pragma once

// The controller's record of which drives blink, and for how long.

#include "commands/drive_maps.h"
#include "core/operation_return.h"

class BMICDevice;

namespace Operations {

using Maintenance = Common::copy_ptr<MAINTENANCE_OPERATION>;

/// Always asks the controller. Fails, too, when the answer does not hold all the flags that it says it has.
Core::OperationReturn senseMaintenance(BMICDevice& transport, Maintenance& maintenance);

/// Stores the flags in what `senseMaintenance` gave, and sends it.
Core::OperationReturn setMaintenance(BMICDevice& transport, Maintenance maintenance, const MaintenanceFlags& flags);

} // namespace Operations
