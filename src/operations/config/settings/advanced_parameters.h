#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Tunes a controller's performance and data integrity, one argument for each setting. What is not given stays.
///
/// ATTR_NAME_PERFORMANCE_PROFILE only groups the settings in the capability tree; it is never read.
class WriteManageAdvancedControllerParameters final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// Whether the filter refuses for the controller's model, whatever passing state it reports first.
    static bool refusesForWhatItHolds(const Schema::ArrayController& controller);

    /// The filter as it judges the controller once it holds logical drives of which the tree knows nothing yet (after
    /// a clearing, say).
    static Core::FilterReturn judgeWhateverItHolds(Schema::ArrayController& controller);
};

} // namespace Operations
