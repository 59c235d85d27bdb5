#include "operations/config/logical_drive/controller_defaults.h"

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/spares/spare_assignments.h"
#include "schema/controller/array_controller.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// Leaves `result` alone when the operation is not offered.
void performWithDefaults(Core::Device& device, std::string_view name, Core::OperationReturn& result)
{
    if (const Core::OperationPtr operation = device.GetOperation(name)) {
        static_cast<void>(operation->completeArguments(device)); // The operation reports what it misses.
        result = device.PerformOperation(operation);
    }
}

void takeSparesFromUnprotectedDrives(Core::Device& device)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(&device);
    if (!controller || !rebuildsPredictively(*controller))
        return;

    Core::OperationReturn dropped;
    rewriteSpareAssignments(*controller, dropped, /*clearSpares=*/true);
    controller->Reenumerate();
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

    if (rewritePredictiveSpares)
        takeSparesFromUnprotectedDrives(controller);

    // The spare mode and the cache ratio are not worth holding up a deletion for.
    Core::OperationReturn dropped;
    performWithDefaults(controller, OPERATION_WRITE_SET_SPARE_MODE, dropped);
    performWithDefaults(controller, OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, dropped);
    return result;
}

} // namespace Operations
