#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/encryption/roles.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Backs up the volatile keys of a logical drive to the key manager, restores them, or removes their backup. On a
/// physical drive it makes the keys volatile or lasting instead. Without its argument it does nothing.
class WriteSetEncryptionVolatileKey final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION,
                                  Schema::LogicalDrive, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    /// The availability on a logical drive that the controller has not made yet, of which `planned` shows what its
    /// reading will show by then, on the controller as it stands.
    static Core::FilterReturn judgeNewLogicalDrive(Core::Device& controller, Core::Device& planned,
                                                   Rights rights = Rights::Judged);
    /// What that asks of the logical drive itself, whatever the controller's state.
    static Core::FilterReturn judgeNewLogicalDriveItself(Core::Device& planned);
    /// Of that, what does not turn on the logical drive's encryption: whether its keys are volatile.
    static Core::FilterReturn judgeNewLogicalDriveKeys(Core::Device& planned);
    /// Where the rule refuses the action on a logical drive of `controller` for the rights of the role that is logged
    /// in, or for a role table that could not be read, which it asks before anything of the drive: that refusal; else
    /// available.
    static Core::FilterReturn judgeRights(Core::Device& controller);
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
