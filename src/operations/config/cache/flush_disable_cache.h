#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Disables the controller's cache if ATTR_NAME_CACHE_FLAG says so, and flushes it for any other text.
class WriteFlushDisableCache final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLUSH_DISABLE_CACHE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
