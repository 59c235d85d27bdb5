#pragma once

#include "core/operation_return.h"

namespace Operations {

/// Performs the controller's settings operations with their defaults, as far as it offers them: for when it has got
/// its first logical drive or is about to lose its last. Only the two parameter operations can make this fail; where
/// another step fails, that is noted as left undone.
///
/// With `rewritePredictiveSpares`, a controller in predictive spare rebuild first has the spares taken from its RAID 0
/// drives and is reenumerated, which wipes the arguments of every operation.
Core::OperationReturn applyControllerSettingOperations(Core::Device& controller, bool rewritePredictiveSpares);

} // namespace Operations
