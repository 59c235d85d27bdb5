#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/enclosure/storage_enclosure.h"

namespace Operations {

/// Finds the drives that no RAID controller manages. One that does not identify itself is left out.
class DiscoverNonKorvanePhysicalDrive final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_NON_KORVANE_PHYSICAL_DRIVES,
                                     Schema::HostBusAdapter, Schema::StorageEnclosure> {
public:
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
