#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Returns the controller's encryption to its factory state, which destroys its passwords and keys and ends every
/// login of the process. It needs no login: its request carries none.
class WriteSetEncryptionReturnToFactory final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    /// Its availability where whether the controller holds an encrypted logical drive is `hasEncrypted`, and none of
    /// its logical drives is having its keys changed: as the clearing of its configuration and the logical drives made
    /// since leave it. `isSetUp` says whether it has a crypto officer then, and `isOneButton` whether it is in
    /// one-button mode (nothing where that could not be read).
    static Core::FilterReturn judgeController(Schema::ArrayController& controller, bool isSetUp,
                                              std::optional<bool> isOneButton, bool hasEncrypted);
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run gives, where whether the controller holds an encrypted logical drive is `hasEncrypted`: a success
    /// that leaves the controller as a reading shows it in the factory state, with nobody logged in and its roles as
    /// the factory state gives them, which are not known until it is asked. Nothing, with nothing changed, where it
    /// holds an encrypted logical drive: those are left waiting for their key, which decides what may follow.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller, bool hasEncrypted) const;
};

} // namespace Operations
