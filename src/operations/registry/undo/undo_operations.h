#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Takes back the newest recorded change of a controller. Its argument only shows which change that is, and is not
/// read.
class WriteUndo final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_UNDO, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Makes again the change that was last taken back.
class WriteRedo final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_REDO, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
