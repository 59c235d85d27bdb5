#pragma once

#include "core/operation.h"
#include "interface/terms/storage.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Polls a logical drive that is being rebuilt or expanded, past the command cache. It renews the drive's status, and
/// publishes the progress both on the drive and in its result.
class ReadExpandRebuildInfo final
    : public Core::OnDemandOperation<Interface::StorageMod::LogicalDrive::OPERATION_READ_EXPAND_REBUILD_INFO,
                                     Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
