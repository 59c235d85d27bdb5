#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Stores the server's name on the controller. It needs no login, and cuts a name that is too long.
class WriteSetEncryptionSetServerName final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
