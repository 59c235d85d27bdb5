#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Sets the size of the read part of a split cache. It lives in a ROM variable, which all controllers of the host
/// share.
class WriteSetSplitReadCache final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_SPLIT_READCACHE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
