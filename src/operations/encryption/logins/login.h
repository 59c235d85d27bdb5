#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Has the controller verify a role's password, and remembers the login that it grants.
class WriteSetEncryptionLogin final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_LOGIN,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    /// The availability on a controller that is set up while a valid login stands, as the login or the first set-up
    /// that made it leaves the controller.
    static Core::FilterReturn judgeWhileLoggedIn();
    /// The availability on the controller once an express set-up has left it in that mode.
    static Core::FilterReturn judgeInExpressMode();
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, where that follows from them and the controller as it was read: a
    /// failure that needs no answer of the controller, or a success that leaves on the controller what a reading of it
    /// shows then, and the login that the encryption service holds. Nothing, with nothing changed, where it does not.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

/// Forgets the controller's login, expired or not. The controller is not told: it remembers no login.
class WriteSetEncryptionLogout final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
