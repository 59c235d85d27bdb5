#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Gives a logical drive the number ATTR_NAME_DRIVE_NUMBER, counted from 0. A drive that has that number gets the old
/// one in exchange. Empties the controller's undo history, which knows drives by their numbers.
class WriteRenumberLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_REORDER_LOGICAL_DRIVE, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
