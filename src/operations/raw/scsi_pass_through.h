#pragma once

// Operations through which code in this process runs SCSI, ATA and SMP commands of its own making. Where both a request
// record and a command are given, the record is sent.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/expander.h"

namespace Operations {

/// Runs the ScsiCommand that ATTR_NAME_SCSI_COMMAND points to.
class ReadSCSICommand : public Core::Operation<Interface::Vocabulary::OPERATION_READ_SCSI_COMMAND,
                                               Core::OperationKind::Write, Core::Phase::kNone> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

/// Does the same, or sends the SCSIRequest that ATTR_NAME_SCSI_REQUEST points to.
class WriteSCSICommand : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SCSI_COMMAND> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

/// Takes ATTR_NAME_ATA_COMMAND or ATTR_NAME_ATA_REQUEST, and yields the returned registers as text. A record is sent
/// with timeout 0, and updated only after a success.
class SendATACommand : public Core::OnDemandOperation<Interface::Vocabulary::OPERATION_SEND_ATA_COMMAND> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

/// Takes ATTR_NAME_SMP_COMMAND or ATTR_NAME_SMP_REQUEST. A record gets the response's header whatever the outcome.
class SendSMPCommand
    : public Core::OnDemandOperation<Interface::Vocabulary::OPERATION_SEND_SMP_COMMAND, Schema::Expander> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
};

} // namespace Operations
