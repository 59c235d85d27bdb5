#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/encryption/roles.h"
#include "operations/encryption/settings.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Makes the keys of encrypted drives volatile, so that they are lost with the power unless a key manager has a
/// backup, or lasting again.
class WriteSetEncryptionDriveOptions final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS,
                                  Schema::LogicalDrive, Schema::Array, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    /// The availability on a logical drive that the controller has not made yet, of which `planned` shows what its
    /// reading will show once it is made, on the controller as it stands.
    static Core::FilterReturn judgeNewLogicalDrive(Core::Device& controller, Core::Device& planned,
                                                   Rights rights = Rights::Judged);
    /// What that asks of the logical drive itself, whatever the controller's state.
    static Core::FilterReturn judgeNewLogicalDriveItself(Core::Device& planned);
    /// Where the rule refuses the operation on `controller` for the rights of the role that is logged in, or for a
    /// role table that could not be read, before it looks at any drive: that refusal; else available.
    static Core::FilterReturn judgeRights(Core::Device& controller);
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

private:
    /// Nothing when ATTR_NAME_VOLATILE_KEY names neither choice.
    std::optional<DriveFeature> requestedFeature() const;
};

} // namespace Operations
