#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Sets a controller's priorities, its surface analysis and a few switches, one argument each. What is not given stays.
///
/// The defaults of its arguments are written whenever a controller gets its first logical drive or loses its last.
class WriteManageControllerParameters final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// The filter as it judges the controller once it holds logical drives of which the tree knows nothing yet (after
    /// a clearing, say).
    static Core::FilterReturn judgeWhateverItHolds(Schema::ArrayController& controller);
};

} // namespace Operations
