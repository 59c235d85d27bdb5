#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/enclosure/storage_enclosure.h"

namespace Operations {

/// Finds the boxes on a controller's ports, and notes which devices each holds. Behind a host bus adapter, each
/// enclosure processor stands for one enclosure.
class DiscoverStorageEnclosure final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                     Schema::ArrayController, Schema::HostBusAdapter> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
};

/// Adds one cage for each way from the controller to the enclosure.
class DiscoverDriveCage final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_DRIVE_CAGES, Schema::StorageEnclosure> {
public:
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
