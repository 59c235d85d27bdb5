#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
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
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
