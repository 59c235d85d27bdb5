#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Chooses ATTR_NAME_POWER_MODE. A text that names no mode means the balanced one.
class WriteSetPowerMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_POWER_MODE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
