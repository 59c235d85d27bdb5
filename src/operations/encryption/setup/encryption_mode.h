#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Sets a controller's encryption up, or changes it: the crypto officer's password, the master key, and the mode.
/// The automatic setup type runs the one-button setup instead. A first setup that fails is taken back to the factory
/// state.
class WriteSetEncryptionMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MODE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, where that follows from them and the controller as it was read: a
    /// failure that needs no answer of the controller, or that its reading tells it gives (a mode word that would
    /// encrypt without the master key of its way of key management), or a success that leaves on the controller what
    /// a reading of it shows then, and the login that the encryption service holds. Nothing, with nothing changed,
    /// where it does not.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
    /// Whether a change that turns encryption off is made, where the controller holds an encrypted logical drive as
    /// `hasEncryptedLogicalDrive` says: a controller that cannot take them offline refuses it.
    static Core::OperationReturn judgeDisabling(bool hasEncryptedLogicalDrive);

private:
    Core::OperationReturn setUpManually(Schema::ArrayController& controller);
    void setPassword(Encryption& encryption, bool isFirstSetup, bool isEnabled, Core::OperationReturn& result) const;
    void setMasterKey(Encryption& encryption, Schema::ArrayController& controller, EncryptionMode& mode,
                      Core::OperationReturn& result) const;
};

} // namespace Operations
