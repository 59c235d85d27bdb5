#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Returns how many drives are flagged, and the blink's duration and elapsed time in tenths of a second. It changes
/// nothing, but is of the kind that no reenumeration performs.
class ReadDeviceLEDInfo final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_READ_DEVICE_LED_INFO, Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
