#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Takes its SSD cache from a data volume; by force, unless ATTR_NAME_CACHE_DESTROY_TYPE says otherwise.
class WriteDeleteSSDCaching final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_DELETE_SSD_CACHING, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
