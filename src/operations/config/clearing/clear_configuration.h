#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Deletes every logical drive of a controller and restores its default settings. While the host uses one of them, it
/// takes an argument named ATTR_NAME_CLEAR_CONFIGURATION_FORCED. The tree shows the outcome after a reenumeration.
class WriteClearConfiguration final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CLEAR_CONFIGURATION, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// The failure with which the clearing refuses before it sends anything, forced or not; nothing where it goes on.
    static std::optional<Core::OperationReturn> refusalBeforeSending(Schema::ArrayController& controller,
                                                                     bool isForced);
};

} // namespace Operations
