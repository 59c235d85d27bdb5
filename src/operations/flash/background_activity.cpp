#include "operations/flash/background_activity.h"

#include "commands/bmic/controller_commands.h"
#include "commands/csmi_commands.h"
#include "core/device_queries.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

// The parameter of both is 1 to disable hot-plug events.
using PauseCommand = NoTransferControllerCommand<PauseBackgroundActivityTrait>;
using ResumeCommand = NoTransferControllerCommand<ResumeBackgroundActivityTrait>;

template <typename Command>
Core::OperationReturn sendSwitch(BMICDevice& controller, bool disableHotplugEvents)
{
    Command command(disableHotplugEvents);
    Core::OperationReturn result;
    executeAndReport(command, controller, result);
    return result;
}

} // namespace

Core::FilterReturn WriteBackgroundActivity::availability(Core::Device& device) const
{
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        return FilterControllerStatus().Apply(device);
    return isBehindCsmiAdapter(device) ? Core::available() : notApplicable();
}

void WriteBackgroundActivity::describeArguments(Core::Device& device, Core::Capability& root)
{
    root.addChoices(ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                    {ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE});
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        describeHotplugEvents(root);
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::ArrayController& controller)
{
    if (auto given = checkState(); !given)
        return given;
    return pauses() ? sendSwitch<PauseCommand>(controller, disablesHotplugEvents(*this))
                    : sendSwitch<ResumeCommand>(controller, disablesHotplugEvents(*this));
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::SEP& sep)
{
    return setStateThroughCSMI(sep);
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::NonKorvanePhysicalDrive& drive)
{
    return setStateThroughCSMI(drive);
}

Core::OperationReturn WriteBackgroundActivity::checkState() const
{
    if (!hasArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE))
        return Core::missingArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
    if (!pauses() && !isArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE))
        return Core::invalidArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
    return Core::success();
}

bool WriteBackgroundActivity::pauses() const
{
    return isArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE);
}

Core::OperationReturn WriteBackgroundActivity::setStateThroughCSMI(CSMIDevice& device) const
{
    if (auto given = checkState(); !given)
        return given;
    return CSMIPauseResumeActivity(pauses()).execute(device) ? Core::success() : Core::failure();
}

bool pauseForFlash(BMICDevice& controller, bool disableHotplugEvents)
{
    return sendSwitch<PauseCommand>(controller, disableHotplugEvents).IsSuccess();
}

bool resumeAfterFlash(BMICDevice& controller)
{
    return sendSwitch<ResumeCommand>(controller, false).IsSuccess();
}

bool disablesHotplugEvents(const Core::DeviceOperation& operation)
{
    return !operation.hasArgument(ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ||
           operation.isArgument(ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);
}

void describeHotplugEvents(Core::Capability& parent)
{
    parent.addChoices(ATTR_NAME_DISABLE_HOTPLUG_EVENTS,
                      {ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE},
                      ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);
}

bool isBehindCsmiAdapter(const Core::Device& device)
{
    const auto adapter = Core::findAncestor(device, ATTR_VALUE_TYPE_HBA);
    return adapter && adapter->HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
}

} // namespace Operations
