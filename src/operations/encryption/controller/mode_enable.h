#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Switches encryption on, after setting the master key if one is given, or off. The rest of the mode stays.
class WriteSetEncryptionModeEnable final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
