#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Lays a logical drive out anew, on the same drives and with its size and data: ATTR_NAME_RAID, ATTR_NAME_STRIPE_SIZE
/// and, for RAID 50 and 60, ATTR_NAME_PARITY_GROUP_COUNT. Parity distribution and shift stay unless they are given.
class WriteMigrateLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
