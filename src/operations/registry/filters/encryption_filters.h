#pragma once

// The state of the controller's encryption.

#include "operations/encryption/roles.h"
#include "operations/registry/filters/controller_filter.h"

#include <optional>

/// Encryption is supported and has passed its self-test.
class FilterEncryptionStatus final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// FilterEncryptionStatus; the crypto officer has a password, and somebody's login is valid.
class FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Of a controller that supports encryption: available where the latest reading read the status of its boot password,
/// which tells whether it has one and whether it waits for it; else refused as what could not be read.
Core::FilterReturn checkBootPasswordStatusRead(const Core::Device& controller);

/// Whether the latest reading of the controller read the status of its key manager, which every reading of that page
/// publishes: where it is missing, nothing is known of the key manager.
bool isKeyManagerStatusRead(const Core::Device& controller);

/// Whether the latest reading of a controller that supports encryption missed one of the encryption pages that a guard
/// judges from: the boot password status, the password lockout, the status of the key manager and its key exchange,
/// or the recovery question that tells the one-button mode. A reading stops at the first page that fails, so one
/// missed page leaves those after it unread too.
bool missedEncryptionPage(const Core::Device& controller);

/// The controller does not wait for its boot password, as checkBootPasswordStatusRead could tell.
class FilterEncryptionCheckControllerLockout final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Whether the controller was set up in one-button mode; nothing where it supports encryption and the reading could
/// not tell the mode, which its recovery question tells.
std::optional<bool> oneButtonModeOf(const Core::Device& controller);

/// The refusal of what the one-button mode guards where oneButtonModeOf cannot tell it.
Core::FilterReturn oneButtonModeUnread();

/// The controller was not set up in one-button mode; refused as what could not be read where the reading could not
/// tell the mode.
class FilterEncryptionCheckControllerOneButtonMode final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Whoever is logged in, or else everybody, has the capability. Unless that is None, the controller is asked.
class FilterEncryptionCheckPrivilege final : public ControllerFilter {
public:
    explicit FilterEncryptionCheckPrivilege(RoleCapability capability) : m_capability(capability) {}

private:
    Core::FilterReturn judge(Core::Device& controller) const override;

    RoleCapability m_capability;
};
