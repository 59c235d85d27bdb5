#include "operations/raw/scsi_pass_through.h"

#include "commands/ata/ata_command.h"
#include "commands/execute_and_report.h"
#include "commands/scsi/scsi_command.h"
#include "commands/smp_command.h"
#include "operations/raw/pointer_argument.h"
#include "operations/raw/recorded_request_command.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

using PrivateSCSICommand = RecordedRequestCommand<ScsiCommand, SCSIDevice>;

Core::FilterReturn requireScsiTransport(Core::Device& device)
{
    return Core::available().require(dynamic_cast<SCSIDevice*>(&device) != nullptr,
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE);
}

Core::OperationReturn run(ScsiCommand& command, SCSIDevice& transport)
{
    Core::OperationReturn result;
    executeAndReport(command, transport, result);
    return result;
}

Core::OperationReturn run(ATACommand& command, ATADevice& transport)
{
    Core::OperationReturn result = command.execute(transport) ? Core::success() : Core::failure();
    result.AddAttribute(ATTR_NAME_ATA_RESULT_REGISTERS, command.getReturnedRegistersText());
    return result;
}

Core::OperationReturn run(SMPCommand& command, SCSIDevice& transport)
{
    return command.execute(transport) ? Core::success() : Core::failure();
}

Core::OperationReturn sendRecord(const ScsiCommand::Request& record, SCSIDevice& transport)
{
    PrivateSCSICommand command(record);
    return run(command, transport);
}

Core::OperationReturn sendRecord(ATACommand::Request& record, ATADevice& transport)
{
    ATACommand command(record);
    Core::OperationReturn result = run(command, transport);
    if (result.IsSuccess())
        record = command.getRequest();
    return result;
}

Core::OperationReturn sendRecord(SMPCommand::Request& record, SCSIDevice& transport)
{
    SMPCommand command(record);
    Core::OperationReturn result = run(command, transport);
    const SMPCommand::Request& answered = command.getRequest();
    record.frameType = answered.frameType;
    record.function = answered.function;
    record.functionResult = answered.functionResult;
    record.responseByte3 = answered.responseByte3;
    return result;
}

template <typename Command, typename Transport>
Core::OperationReturn runCommandArgument(const Core::DeviceOperation& operation, const char* name, Transport& transport)
{
    auto* command = pointerArgument<Command>(operation, name);
    return command ? run(*command, transport) : refuseArgument(operation, name);
}

/// A bad record is reported under the name of the command argument.
template <typename Command, typename Transport>
Core::OperationReturn runRecordOrCommand(const Core::DeviceOperation& operation, const char* recordName,
                                         const char* commandName, Transport* transport)
{
    if (!transport)
        return Core::notSupported();
    if (!operation.hasArgument(recordName))
        return runCommandArgument<Command>(operation, commandName, *transport);

    auto* record = pointerArgument<typename Command::Request>(operation, recordName);
    return record ? sendRecord(*record, *transport) : Core::invalidArgument(commandName);
}

} // namespace

Core::FilterReturn ReadSCSICommand::availability(Core::Device& device) const
{
    return requireScsiTransport(device);
}

Core::OperationReturn ReadSCSICommand::visit(Core::Device& device)
{
    auto* transport = dynamic_cast<SCSIDevice*>(&device);
    return transport ? runCommandArgument<ScsiCommand>(*this, ATTR_NAME_SCSI_COMMAND, *transport)
                     : Core::notSupported();
}

Core::FilterReturn WriteSCSICommand::availability(Core::Device& device) const
{
    return requireScsiTransport(device);
}

Core::OperationReturn WriteSCSICommand::visit(Core::Device& device)
{
    return runRecordOrCommand<ScsiCommand>(*this, ATTR_NAME_SCSI_REQUEST, ATTR_NAME_SCSI_COMMAND,
                                           dynamic_cast<SCSIDevice*>(&device));
}

Core::FilterReturn SendATACommand::availability(Core::Device& device) const
{
    const bool isDrive = device.HasAnyAttributeValue(
        ATTR_NAME_TYPE, {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE});
    const bool isSata =
        device.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_SSD});
    return Core::available()
        .require(dynamic_cast<ATADevice*>(&device) != nullptr, ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE)
        .require(isDrive && isSata, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn SendATACommand::visit(Core::Device& device)
{
    return runRecordOrCommand<ATACommand>(*this, ATTR_NAME_ATA_REQUEST, ATTR_NAME_ATA_COMMAND,
                                          dynamic_cast<ATADevice*>(&device));
}

Core::FilterReturn SendSMPCommand::availability(Core::Device& device) const
{
    const auto* transport = dynamic_cast<SCSIDevice*>(&device);
    return Core::available().require(transport && transport->isExpander(),
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn SendSMPCommand::visit(Schema::Expander& expander)
{
    return runRecordOrCommand<SMPCommand, SCSIDevice>(*this, ATTR_NAME_SMP_REQUEST, ATTR_NAME_SMP_COMMAND, &expander);
}

} // namespace Operations
