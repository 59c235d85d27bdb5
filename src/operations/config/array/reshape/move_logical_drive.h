#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Moves a logical drive to the end of the array named by ATTR_NAME_UNIQUE_ID, and closes the gap that it leaves.
class WriteMoveLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MOVE_LOGICAL_DRIVE, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
