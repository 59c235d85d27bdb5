#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/enclosure/drive_cage.h"

namespace Operations {

/// Finds the disks of a controller or cage, missing members of arrays included, and gives each its role. A drive is
/// unassigned only when the controller is known to have no use for it.
class DiscoverPhysicalDrive final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_PHYSICAL_DRIVES, Schema::ArrayController,
                                     Schema::DriveCage> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
};

} // namespace Operations
