#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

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

private:
    Core::OperationReturn setUpManually(Schema::ArrayController& controller);
    void setPassword(Encryption& encryption, bool isFirstSetup, bool isEnabled, Core::OperationReturn& result) const;
    void setMasterKey(Encryption& encryption, Schema::ArrayController& controller, EncryptionMode& mode,
                      Core::OperationReturn& result) const;
};

} // namespace Operations
