#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/enclosure/drive_cage.h"

namespace Operations {

/// Examines what a controller does not count as disks: tape drives, and drives with 4 KiB sectors that it cannot use.
class DiscoverTapeDrive final : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_TAPE_DRIVES,
                                                               Schema::ArrayController, Schema::DriveCage> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
};

} // namespace Operations
