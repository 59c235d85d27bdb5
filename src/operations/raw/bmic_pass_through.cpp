#include "operations/raw/bmic_pass_through.h"

#include "commands/bmic/controller_commands.h"
#include "common/hex.h"
#include "operations/raw/pointer_argument.h"
#include "operations/raw/recorded_request_command.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

using PrivateBMICCommand = RecordedRequestCommand<BmicCommand, BMICDevice>;

Core::FilterReturn requireBmicTransport(Core::Device& device)
{
    return Core::available().require(dynamic_cast<BMICDevice*>(&device) != nullptr,
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE);
}

Core::OperationReturn run(BmicCommand& command, BMICDevice& transport)
{
    Core::OperationReturn result;
    executeAndReport(command, transport, result);
    return result;
}

} // namespace

Core::FilterReturn ReadBMICCommand::availability(Core::Device& device) const
{
    return requireBmicTransport(device);
}

Core::OperationReturn ReadBMICCommand::visit(Core::Device& device)
{
    auto* transport = dynamic_cast<BMICDevice*>(&device);
    if (!transport)
        return Core::notSupported();

    auto* command = pointerArgument<BmicCommand>(*this, ATTR_NAME_BMIC_COMMAND);
    return command ? run(*command, *transport) : refuseArgument(*this, ATTR_NAME_BMIC_COMMAND);
}

Core::FilterReturn WriteBMICCommand::availability(Core::Device& device) const
{
    return requireBmicTransport(device);
}

Core::OperationReturn WriteBMICCommand::visit(Core::Device& device)
{
    auto* transport = dynamic_cast<BMICDevice*>(&device);
    if (!transport)
        return Core::notSupported();

    if (auto* command = pointerArgument<BmicCommand>(*this, ATTR_NAME_BMIC_COMMAND))
        return run(*command, *transport);

    const auto* record = pointerArgument<BmicCommand::Request>(*this, ATTR_NAME_BMIC_REQUEST);
    if (!record || hasArgument(ATTR_NAME_BMIC_COMMAND))
        return Core::invalidArgument(ATTR_NAME_BMIC_COMMAND);

    PrivateBMICCommand command(*record);
    return run(command, *transport);
}

void ReadBMICData::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    root.addChoices(ATTR_NAME_BMIC_COMMAND, {ATTR_VALUE_BMIC_COMMAND_0X11_IDENTIFY_CONTROLLER});
}

Core::OperationReturn ReadBMICData::visit(Schema::ArrayController& controller)
{
    // There is only one choice, so the argument's value is not looked at.
    if (!hasArgument(ATTR_NAME_BMIC_COMMAND))
        return Core::missingArgument(ATTR_NAME_BMIC_COMMAND);

    SenseControllerCommand<IdentifyControllerTrait> identify;
    Core::OperationReturn result = run(identify, controller);
    if (result.IsSuccess())
        result.AddAttribute(ATTR_NAME_BMIC_DATA, bytesToHex(Common::bytesOf(identify.payload())));
    return result;
}

} // namespace Operations
