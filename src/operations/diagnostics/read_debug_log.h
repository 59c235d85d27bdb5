#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Reads the controller's debug log into ATTR_NAME_DEBUG_LOG_SIZE and ATTR_NAME_DEBUG_LOG_TEXT, zero bytes included.
/// A log that cannot be read whole gives neither.
///
/// The log type and the clear flag are checked, but no command carries them: every type yields the same log, and
/// nothing is ever cleared.
class ReadDebugLog final
    : public Core::Operation<Interface::Vocabulary::OPERATION_READ_DEBUG_LOG, Core::OperationKind::Write,
                             Core::Phase::kNone, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Core::OperationReturn checkArguments() const;
};

} // namespace Operations
