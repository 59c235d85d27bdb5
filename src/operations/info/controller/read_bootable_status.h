#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Publishes whether a legacy BIOS boots from this controller.
class ReadArrayControllerBootableStatus final
    : public Core::ReadOperation<Interface::Vocabulary::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS,
                                 Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
