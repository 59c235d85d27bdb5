#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Hands the boot password to a controller that waits for it, so that it unlocks its volumes. It needs no login: the
/// request carries the boot password alone.
class WriteSetEncryptionUnlockVolumes final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
