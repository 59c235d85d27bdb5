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

/// Whether the reading of the controller that gave `results` missed a box's drive map: a box that the survey of the
/// ports did not read, or a cage whose map did not answer. Such a reading leaves the drives of the box out of their
/// order or out of their cage, and the next reading, as a rule, finds them where they are.
bool missedBoxMap(const Core::Device& controller, const Core::ResultList& results);

/// Adds one cage for each way from the controller to the enclosure.
class DiscoverDriveCage final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_DRIVE_CAGES, Schema::StorageEnclosure> {
public:
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
