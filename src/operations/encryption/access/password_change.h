#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

#include <optional>
#include <string>

namespace Operations {

/// Sets the password of a role on the authority of the role that is logged in, or the first crypto officer password.
/// A role that changes its own password is logged in again with it.
class WriteSetEncryptionPasswords final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, where that follows from them and the controller as it was read: a
    /// failure that needs no answer of the controller, or a success that leaves on the controller what a reading of it
    /// shows then, and the login that the encryption service holds. Nothing, with nothing changed, where it does not.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;

private:
    /// The role on whose authority the password is changed.
    static EncryptionRole actingRole(const Encryption& encryption);
    /// What the run refuses before it sends anything; sets the role whose password changes.
    Core::OperationReturn checkArguments(const std::string& password, EncryptionRole myRole,
                                         EncryptionRole& roleToChange) const;
};

} // namespace Operations
