#include "commands/execute_and_report.h"

#include "commands/bmic/bmic_command.h"
#include "commands/scsi/scsi_command.h"
#include "core/operation_return.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

void publishDetails(const SCSIStatus& status, Core::OperationReturn& result)
{
    const auto publish = [&](const char* name, int value) { result.AddAttribute(name, std::to_string(value)); };
    if (!status.isDelivered()) {
        publish(ATTR_NAME_LOW_LEVEL_STATUS, status.getLowLevelStatus());
        return;
    }
    publish(ATTR_NAME_SCSI_COMMAND_STATUS, status.getCommandStatus());
    publish(ATTR_NAME_SCSI_STATUS, status.getScsiStatus());
    publish(ATTR_NAME_SCSI_SENSE_KEY, status.getSenseKey());
    publish(ATTR_NAME_SCSI_ASC, status.getASC());
    publish(ATTR_NAME_SCSI_ASCQ, status.getASCQ());
}

/// A command that was never sent, or whose answer was unusable, has failed although its status fields look fine.
std::string failureText(const SCSIStatus& status)
{
    const std::string text = status.hasStatusString() ? status.getStatusString() : ATTR_VALUE_STATUS_FAILURE;
    return text == ATTR_VALUE_STATUS_SUCCESS ? ATTR_VALUE_STATUS_FAILURE : text;
}

template <typename Command, typename Transport>
bool run(Command& command, Transport& device, Core::OperationReturn& result)
{
    if (!result.IsSuccess() || command.execute(device))
        return true;

    publishDetails(command, result);
    result.AddAttribute(ATTR_NAME_STATUS, failureText(command));
    return false;
}

} // namespace

bool executeAndReport(BmicCommand& command, BMICDevice& device, Core::OperationReturn& result)
{
    return run(command, device, result);
}

bool executeAndReport(ScsiCommand& command, SCSIDevice& device, Core::OperationReturn& result)
{
    return run(command, device, result);
}
