#pragma once

// The master key, the way it is managed, and whether plaintext volumes may stand beside encrypted ones, on a
// controller that is set up. Each reads the controller's mode from the controller before it writes any of it.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Replaces the local master key, or the name of the remote one, in the way the controller manages it now.
class WriteSetEncryptionKEK final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_KEK, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, where that follows from them and the controller as it was read: a
    /// failure that needs no answer of the controller, or a success that leaves on the controller what a reading of it
    /// shows then, and the login that the encryption service holds. Nothing, with nothing changed, where it does not.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

/// The same change, offered only while no encrypted volume misses its key, and tested against the key manager.
class WriteSetEncryptionModeKeyName final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Switches between a local master key and a remote key manager, setting the key that the new way needs.
class WriteSetEncryptionModeKeyManager final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Allows or forbids plaintext logical drives beside encrypted ones.
class WriteSetEncryptionModeMixedVols final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
