#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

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
    /// What a run with these arguments gives, as the rehearsals of the other encryption operations tell it: the
    /// failure that needs no answer of the controller, or the controller as a reading shows it once it has taken the
    /// boot password, no longer locked for the want of it.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations
