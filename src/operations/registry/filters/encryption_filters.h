#pragma once

// The state of the controller's encryption.

#include "operations/encryption/roles.h"
#include "operations/registry/filters/controller_filter.h"

/// Encryption is supported and has passed its self-test.
class FilterEncryptionStatus final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// FilterEncryptionStatus; the crypto officer has a password, and somebody's login is valid.
class FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// The controller does not wait for its boot password.
class FilterEncryptionCheckControllerLockout final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// The controller was not set up in one-button mode.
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
