#pragma once

#include "sim/model/controller.h"

namespace Sim {

/// Both tell the other command families (hooks.h), which adding to or removing from the model does not.
LogicalDrive& createVolume(Controller& controller, LogicalDrive drive);
void deleteVolume(Controller& controller, unsigned number);

} // namespace Sim
