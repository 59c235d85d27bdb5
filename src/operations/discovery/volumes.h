#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/volume/storage_volume.h"

namespace Operations {

/// Finds the block devices that the host has for an adapter, and whether each is in use.
class DiscoverStorageVolume final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_STORAGE_VOLUMES, Schema::ArrayController,
                                     Schema::HostBusAdapter> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
};

/// Finds the mounted parts of a block device, and measures them in sectors of 512 bytes.
class DiscoverDiskExtent final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_DISK_EXTENTS, Schema::StorageVolume> {
public:
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;
};

/// Finds the volumes of external storage systems that a controller passes on.
class DiscoverRemoteVolumes final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_REMOTE_VOLUMES,
                                     Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
