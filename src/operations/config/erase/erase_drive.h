#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Starts to erase a free physical drive, or the last logical drive of an array, with ATTR_NAME_ERASE_PATTERN. The
/// erase goes on in the background. A logical drive is first hidden from the host and loses its spares; it gets both
/// back if the erase cannot be started.
class WriteEraseDrive final : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_ERASE_DRIVE,
                                                          Schema::LogicalDrive, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
