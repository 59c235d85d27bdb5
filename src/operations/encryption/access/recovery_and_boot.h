#pragma once

// The secrets that open a controller when its passwords do not: the recovery question and answer, and the boot
// password that it asks for before it unlocks its volumes.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Stores the question, and the answer that later replaces a forgotten crypto officer password.
class WriteSetEncryptionRecoveryParams final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS,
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
    /// What the run refuses before it sends anything.
    Core::OperationReturn checkArguments() const;
};

/// Sets the password that the controller asks for at boot before it unlocks its volumes.
class WriteSetEncryptionBootPassword final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// As the recovery parameters' rehearse: the failure that needs no answer of the controller, or the controller as
    /// a reading shows it once the boot password is set.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations

namespace Operations {

/// Replaces a forgotten crypto officer password by answering the recovery question, and logs the officer in with the
/// new one. It needs no login.
class WriteSetEncryptionRecoverPassword final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
