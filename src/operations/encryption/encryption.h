#pragma once

#include "core/fwd.h"
#include "operations/encryption/roles.h"
#include "schema/visitors.h"

#include <span>
#include <string>

struct ENCRYPTION_ROLE_ATTRIBUTES;

/// The way to one controller's encryption firmware. Make one where it is needed: it keeps nothing itself.
///
/// The firmware has no sessions; every request carries a password. A login is the password that the controller last
/// accepted, remembered by the process under the controller's ATTR_NAME_UNIQUE_ID. Main thread only.
class Encryption {
public:
    explicit Encryption(Schema::ArrayController& controller) : m_controller(controller) {}

    // Logins (login.cpp). What changes one also keeps ATTR_NAME_ENCRYPTION_LOGIN_STATUS on the controller.

    /// Has the controller verify the password. Success ends the other role's login and empties `password`. Failure
    /// forgets this role's password, and lets the other role's login expire.
    [[nodiscard]] bool login(EncryptionRole role, std::string& password);

    /// Sends nothing. False when nobody has ever logged in.
    bool logout();

    /// Ends the logins on every controller, without touching their attributes.
    static void forgetAllLogins();

    /// Whether less than twenty minutes have passed since the login or its last renewal. Publishes a time-out, also
    /// after a logout.
    bool isLoginValid();
    bool isLoginTimedOut() { return !isLoginValid(); }

    /// Starts the time of a valid login anew.
    void renewLogin();

    // An expired login still counts for these.
    bool isLoggedIn() const { return getLoggedInRole() != EncryptionRole::Nobody; }
    bool isRoleLoggedIn(EncryptionRole role) const { return !getStoredPassword(role).empty(); }
    EncryptionRole getLoggedInRole() const;
    std::string getStoredPassword(EncryptionRole role) const;

    // Both fill the password field of a request, padded with zeros.
    void copyStoredPassword(std::span<std::uint8_t> field, EncryptionRole role) const;
    void copyLoginPassword(std::span<std::uint8_t> field) const { copyStoredPassword(field, getLoggedInRole()); }

    /// 8 to 16 bytes without a blank, among them a capital, a small letter, a digit and something else.
    static bool isPasswordComplex(std::string_view password);

    // As of the last reading of the controller.
    bool isBootPasswordAttemptsExhausted() const;
    bool isPasswordAttemptsExhausted(EncryptionRole role) const;

    // The role table (role_table.cpp). Every call reads it from the controller.

    /// All zero when the command fails.
    ENCRYPTION_ROLE_ATTRIBUTES senseRoleAttributes(Core::OperationReturn& result);

    /// 2 when the table cannot be read.
    unsigned getRoleCount();

    // Nobody, 0 and the empty text for an entry that does not exist or cannot be read.
    EncryptionRole getRoleValue(unsigned index);
    std::uint32_t getRoleCapabilities(unsigned index);
    std::string getRoleEntry(unsigned index);

    /// False when the table cannot be read. RoleCapability::None is granted without reading it.
    bool roleHasCapability(RoleCapability capability, EncryptionRole role);

    /// The same for whoever is logged in, expired or not; or else for everybody.
    bool hasCapability(RoleCapability capability);

private:
    Schema::ArrayController& m_controller;
};
