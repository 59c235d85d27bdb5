#pragma once

#include "core/operation_return.h"
#include "schema/array/logical_drive.h"

#include <functional>
#include <memory>
#include <span>

namespace Schema {

/// Makes the contents of the drives unrecognisable to the host, then runs `deletion`, which is to delete them; when it
/// fails, takes the marks back, so that a drive that survives still mounts and boots. A cache volume, or a drive whose
/// data is not accessible, is left alone. A mark that cannot be made is passed over: it holds up neither the other
/// marks nor the deletion.
///
/// No signal ends the run from the first write that changes anything (the first mark, or where none is made, the first
/// write of `deletion`) until the marks are settled either way: one that arrives meanwhile is acted on afterwards, as
/// it would have been. A run cut short thus never leaves a drive on the controller with its contents looking empty,
/// and one cut short at a read before that write leaves every drive as it was. `deletion` announces each write that
/// changes the controller with `Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange`.
[[nodiscard]] Core::OperationReturn
deleteWithSignaturesDisabled(std::span<const std::shared_ptr<LogicalDrive>> drives,
                             const std::function<Core::OperationReturn()>& deletion);

} // namespace Schema
