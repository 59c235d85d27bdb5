#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

class CachingMemory;

/// What the creation of a cache volume on a cache array asks of its controller, with that many cache arrays and that
/// caching memory: the controller's state and limits, and that some data volume can take the cache. The creation
/// judges the array's free space besides.
Core::FilterReturn judgeCacheVolumeCreation(Core::Device& controller, std::uint16_t cacheArrayCount,
                                            const CachingMemory& memory, bool hasVolumeToCache);

/// What the creation of a cache volume asks first of the array that it is to be made on, an array of that
/// ATTR_NAME_ARRAY_TYPE: the state and limits of the controller, with that many cache arrays, then that it is a cache
/// array.
Core::FilterReturn judgeCacheVolumeArray(Core::Device& controller, std::uint16_t cacheArrayCount,
                                         std::string_view arrayType);

/// What the creation asks of the data volume that the cache is for, once its controller and cache array take one.
Core::FilterReturn judgeVolumeToCache(const Core::Device& dataVolume, const Core::Device& controller,
                                      const CachingMemory& memory);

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
