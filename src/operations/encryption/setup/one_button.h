#pragma once

// The setup of a controller's encryption with secrets that nobody learns: generated, stored in the controller, and
// dropped. Its recovery question marks the controller as set up this way.

#include "core/fwd.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

#include <optional>
#include <string>

namespace Operations {

// Printable texts from the platform's secure random source; nothing when it fails.
std::optional<std::string> generateMasterKey();
std::optional<std::string> generateCryptoOfficerPassword();
std::optional<std::string> generateRecoveryAnswer();

/// Sets the controller up in standalone mode, with encryption on and its firmware unlocked, leaving the crypto
/// officer logged in. Every step reports into the result, and runs only while it is a success. False when nothing was
/// asked of the controller: without the secure random source there is no secret to set, and none weaker is made.
[[nodiscard]] bool runOneButtonSetup(Encryption& encryption, Schema::ArrayController& controller,
                                     Core::OperationReturn& result);

/// The logical drives that can be encrypted with their data kept, in the order of the tree.
Core::DeviceList findEncodableLogicalDrives(Core::Device& controller);

/// The logical drives that the encoding passes over for the state that they or their arrays are in, in the order of
/// the tree: not OK, or on an array that is split, initializing, erasing or cannot transform now, or any of them where
/// the controller's status is not OK. A caching logical drive and the logical drives of a cache array, which are never
/// encoded whatever their state, and one that holds ciphertext already, are not among them.
Core::DeviceList findLogicalDrivesNotEncodableNow(Core::Device& controller);

/// Encodes, keeping their data, those of them that are not encrypted yet, when `encodeData` says so.
void encodeEligibleLogicalDrives(Schema::ArrayController& controller, std::string_view encodeData,
                                 Core::OperationReturn& result);

/// Whether the controller must be taken back to its factory state when the setup fails. Only a controller whose own
/// answer, read before the first request, says that it was never set up: a roll-back destroys every key.
class FirstSetupGuard {
public:
    /// Reads the controller into the result.
    FirstSetupGuard(Encryption& encryption, Core::OperationReturn& result);

    bool isFirstSetup() const { return m_isFirstSetup; }

    /// For a setup that only a controller that was never set up may take: the failed reading, or a refusal with the
    /// reason ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED, or the success that was read.
    Core::OperationReturn requireFirstSetup(const Core::OperationReturn& reading) const;
    const EncryptionStatus& status() const { return m_status; }

    /// Returns the controller to its factory state if the setup failed. Where that succeeds, the setup changed nothing.
    void rollBackIfFailed(const Core::OperationReturn& result);

    /// Before the first write of a setup, within a step that holds signals back from its first change
    /// (`Common::Synchronization::SignalsHeldFromFirstChange`) and ends after `rollBackIfFailed`: a first setup then
    /// becomes whole or is taken back before a signal ends the run, so that no controller is left half set up.
    void beginChanging() const;

private:
    Encryption& m_encryption;
    EncryptionStatus m_status;
    bool m_isFirstSetup = false;
};

/// Sets the controller's encryption up in one run, with secrets that nobody learns. The way out is the factory state.
class WriteSetEncryptionOneButtonSetup final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, where that follows from them and the controller as it was read: a
    /// failure that needs no answer of the controller, or a success that leaves on the controller what a reading of it
    /// shows then, and the login that the encryption service holds. Nothing, with nothing changed, where it does not.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

/// The automatic setup shared by the one-button operation and the encryption setup.
Core::OperationReturn runAutomaticSetup(Schema::ArrayController& controller, const Core::DeviceOperation& operation);

} // namespace Operations
