#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Makes an encrypted logical drive, chosen logical drives of an array, or a physical drive plaintext again. Given a
/// password, it logs in for this alone when nobody is logged in.
class WriteSetEncryptionDisableOnUnit final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT,
                                  Schema::LogicalDrive, Schema::Array, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

/// The encrypted logical drives at or below the device that can be made plaintext, in the order of the tree.
Core::DeviceList findEncryptedLogicalDrives(Core::Device& device);

} // namespace Operations
