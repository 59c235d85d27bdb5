#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Makes an array of the unassigned drives of each interface, and fills it with logical drives of the level
/// ATTR_NAME_RAID. With ATTR_NAME_ASSIGN_SPARE, the largest of more than three drives becomes its spare.
class WriteConfigureUnassignedPhysicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
