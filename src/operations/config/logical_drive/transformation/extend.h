#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Gives a logical drive the size ATTR_NAME_USEABLE_BLOCKS, and moves those behind it out of the way. The range on
/// offer begins at its present size, but a smaller one is carried out too, and cuts off the data at its end: not on
/// a drive that the host uses, or whose use could not be told.
class WriteExtendLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_EXTEND_LOGICAL_DRIVE, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
