#include "operations/config/logical_drive/controller_defaults.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/left_undone.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/spares/spare_assignments.h"
#include "operations/discovery/rereading.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// Leaves `result` alone when the operation is not offered; a failed read where the reading could not tell.
void performWithDefaults(Core::Device& device, std::string_view name, Core::OperationReturn& result)
{
    if (const Core::OperationPtr operation = device.GetOperation(name)) {
        static_cast<void>(operation->completeArguments(device)); // The operation reports what it misses.
        result = device.PerformOperation(operation);
    } else if (Core::isRefusedAsUnread(device, name)) {
        result = Core::readFailure(Core::failure());
    }
}

/// Performs it as performWithDefaults does, where the controller was read as a whole: completed from a reading that
/// failed, its defaults could be wrong for what the reading missed. Its failure does not fail the caller; where it was
/// offered and not done, that is noted as `part` left undone.
void performLeavingUndone(Core::Device& device, std::string_view name, UndonePart part, bool isRead)
{
    if (!device.HasOperation(name))
        return;
    Core::OperationReturn result;
    if (isRead)
        performWithDefaults(device, name, result);
    if (!isRead || !result)
        noteLeftUndone({part});
    else
        forgetLeftUndone(part); // An earlier run of it, as a clear's before the first new logical drive, failed.
}

/// False where the reading of the controller that follows failed.
bool takeSparesFromUnprotectedDrives(Core::Device& device)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(&device);
    if (!controller || !rebuildsPredictively(*controller))
        return true;

    Core::OperationReturn rewritten;
    rewriteSpareAssignments(*controller, rewritten, /*clearSpares=*/true);
    if (!rewritten)
        noteLeftUndone({UndonePart::SpareAssignments});
    return std::ranges::all_of(reenumerateRereadingMissed(*controller), &Core::OperationReturn::IsSuccess);
}

} // namespace

Core::OperationReturn applyControllerSettingOperations(Core::Device& controller, bool rewritePredictiveSpares)
{
    Core::OperationReturn result;
    performWithDefaults(controller, OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS, result);
    if (result)
        performWithDefaults(controller, OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS, result);
    if (!result)
        return result;

    const bool isRead = !rewritePredictiveSpares || takeSparesFromUnprotectedDrives(controller);

    // The spare mode and the cache ratio are not worth holding up a deletion for.
    performLeavingUndone(controller, OPERATION_WRITE_SET_SPARE_MODE, UndonePart::SpareMode, isRead);
    performLeavingUndone(controller, OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, UndonePart::CacheSettings, isRead);
    return result;
}

} // namespace Operations
