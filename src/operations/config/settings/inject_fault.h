#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Makes the firmware lock up or loop for ever, for testing. Succeeds when the controller does not answer.
class WriteSetInjectFault final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_INJECT_FAULT, Schema::ArrayController> {
public:
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
