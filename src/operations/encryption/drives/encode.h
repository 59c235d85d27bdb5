#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Encrypts a plaintext logical drive, chosen logical drives of an array, or a physical drive, keeping or discarding
/// their data. Given a password, it logs in for this alone when nobody is logged in.
class WriteSetEncryptionEncode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_ENCODE, Schema::LogicalDrive,
                                  Schema::Array, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

private:
    /// Nothing when the argument names neither choice.
    std::optional<bool> preservesData() const;
};

/// The logical drives at or below the device that are plaintext and can be encoded, in the order of the tree.
Core::DeviceList findPlaintextLogicalDrives(Core::Device& device);

} // namespace Operations
