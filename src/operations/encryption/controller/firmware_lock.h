#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Locks the controller's firmware against updates. Any other action unlocks it.
class WriteSetEncryptionFirmwareLock final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// Sends nothing. The controller as a reading shows it after a success, or the failure that the perform gives
    /// before it sends.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations
