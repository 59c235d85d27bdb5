#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Deletes a logical drive, and moves those behind it down into the gap. Before the last logical drive of a controller
/// goes, the controller's default settings are restored.
///
/// It describes no arguments, but reads ATTR_NAME_CACHE_DESTROY_TYPE (forced when absent) and ATTR_NAME_SKIP_UNDO.
class WriteDeleteLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_DELETE_LOGICAL_DRIVE, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
