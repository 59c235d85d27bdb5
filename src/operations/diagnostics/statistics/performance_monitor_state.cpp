#include "operations/diagnostics/statistics/performance_monitor_state.h"

#include "commands/bmic/controller_commands.h"
#include "common/numbers.h"
#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/registry/filters/controller_filter.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

// How the controller refuses to start a monitor that runs already: an invalid command operation code.
constexpr const char* kIllegalRequest = "5";
constexpr const char* kInvalidOpcode = "32";

bool isAlreadyRunning(const Core::OperationReturn& result)
{
    return result.HasAttribute(ATTR_NAME_SCSI_STATUS) &&
           result.GetValueFor(ATTR_NAME_SCSI_SENSE_KEY) == kIllegalRequest &&
           result.GetValueFor(ATTR_NAME_SCSI_ASC) == kInvalidOpcode;
}

} // namespace

Core::FilterReturn checkMonitoredController(Core::Device& device)
{
    const Core::DevicePtr controller = findControllerOrHBA(device);
    if (!controller)
        return notApplicable();

    return Core::available().require(Schema::shownLogicalDrives(*controller).value_or(0) != 0,
                                     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
}

Core::FilterReturn WriteSetPMSState::availability(Schema::ArrayController& controller) const
{
    const bool hasMonitor = controller.HasAnyAttributeValue(
        ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL,
         ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORBISK,
         ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VESKARIN, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS,
         ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSKEV});
    if (!hasMonitor)
        return notApplicable();
    return checkMonitoredController(controller);
}

void WriteSetPMSState::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    root.addChoices(ATTR_NAME_PMS_STATE, {ATTR_VALUE_PMS_STATE_ENABLED, ATTR_VALUE_PMS_STATE_DISABLED});
}

Core::OperationReturn WriteSetPMSState::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_PMS_STATE))
        return Core::missingArgument(ATTR_NAME_PMS_STATE);

    Core::OperationReturn result;
    if (isArgument(ATTR_NAME_PMS_STATE, ATTR_VALUE_PMS_STATE_ENABLED)) {
        NoTransferControllerCommand<StartControllerPerformanceMonitoringTrait> start;
        if (!executeAndReport(start, controller, result))
            result.SetAttribute(ATTR_NAME_OPERATION_FAILURE_REASON,
                                isAlreadyRunning(result) ? ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED
                                                         : ATTR_VALUE_STATUS_NOT_SUPPORTED);
        return result;
    }
    if (isArgument(ATTR_NAME_PMS_STATE, ATTR_VALUE_PMS_STATE_DISABLED)) {
        NoTransferControllerCommand<StopControllerPerformanceMonitoringTrait> stop;
        executeAndReport(stop, controller, result);
        return result;
    }
    return Core::invalidArgument(ATTR_NAME_PMS_STATE);
}

} // namespace Operations
