#include "operations/config/settings/inject_fault.h"

#include "commands/bmic/controller_commands.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint32_t kEndlessLoop = 1;
constexpr std::uint32_t kLockup = 2;

// The defaults, which are also the least values, in the firmware's unit of time.
constexpr int kAtOnce = 1;
constexpr int kNoRepetition = 0;

void addTime(Core::Capability& root, const char* name, int least)
{
    Core::Capability& time =
        root.addClass(name, {.type = Core::InstanceType::Block, .range = Core::InstanceRange::Open});
    time.SetAttribute(ATTR_NAME_MINIMUM_VALUE, least);
    time.SetAttribute(ATTR_NAME_DEFAULT_VALUE, least);
    time.addInstance(least);
}

} // namespace

void WriteSetInjectFault::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    addTime(root, ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR, kAtOnce);
    addTime(root, ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS, kNoRepetition);
    root.addChoices(ATTR_NAME_INJECT_FAULT_TYPE,
                    {ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP, ATTR_VALUE_INJECT_FAULT_TYPE_LOCKUP},
                    ATTR_VALUE_INJECT_FAULT_TYPE_LOCKUP);
}

Core::OperationReturn WriteSetInjectFault::visit(Schema::ArrayController& controller)
{
    SetControllerCommand<InjectFaultTrait> command;
    INJECT_FAULT& fault = command.payload();
    fault.dwTimeToFirstFault = getArgumentNumber<std::uint32_t>(ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR, kAtOnce);
    fault.dwTimeBetweenFaults =
        getArgumentNumber<std::uint32_t>(ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS, kNoRepetition);
    fault.dwFailureTypes =
        isArgument(ATTR_NAME_INJECT_FAULT_TYPE, ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP) ? kEndlessLoop : kLockup;

    Core::OperationReturn result;
    executeAndReport(command, controller, result);
    return command.isDelivered() ? result : Core::success(); // A controller that has locked up cannot answer.
}

} // namespace Operations
