#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Creates a volume on the controller's cache array and makes it the SSD cache of a data volume. It is performed on
/// that data volume, or on the cache array with ATTR_NAME_PRIMARY_LUN_TO_CACHE.
class WriteCreateCachingLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE, Schema::Array,
                                  Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::Array& cacheArray) const override;
    void describeArguments(Schema::Array& cacheArray, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& cacheArray) override;

    Core::FilterReturn availability(Schema::LogicalDrive& dataVolume) const override;
    void describeArguments(Schema::LogicalDrive& dataVolume, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& dataVolume) override;
};

} // namespace Operations
