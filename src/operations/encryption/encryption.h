#pragma once

#include "core/fwd.h"
#include "operations/encryption/roles.h"
#include "operations/encryption/settings.h"
#include "schema/visitors.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ENCRYPTION_ROLE_ATTRIBUTES;

/// The way to one controller's encryption firmware. Make one where it is needed: it keeps nothing itself.
///
/// The firmware has no sessions; every request carries a password. A login is the password that the controller last
/// accepted, remembered by the process under the controller's ATTR_NAME_UNIQUE_ID. Main thread only.
///
/// A method that takes a result sends nothing once that has failed, and reports a failed command into it. Requests
/// carry the login, expired or not, and renew it, unless their comment says otherwise. Texts are cut to their field.
class Encryption {
public:
    static constexpr std::size_t kMinPasswordLength = 8;
    static constexpr std::size_t kMaxPasswordLength = 16;

    explicit Encryption(Schema::ArrayController& controller) : m_controller(controller) {}

    // Logins (login.cpp). What changes one also keeps ATTR_NAME_ENCRYPTION_LOGIN_STATUS on the controller.

    /// Has the controller verify the password. Success ends the other role's login and empties `password`. Failure
    /// forgets this role's password, and lets the other role's login expire. The verdict is a failure whose reason is
    /// INVALID_PASSWORD where the controller turned the password down, and the failed command where the verification
    /// itself failed, which says nothing of the password.
    [[nodiscard]] Core::OperationReturn login(EncryptionRole role, std::string& password);

    /// Sends nothing. False when nobody has ever logged in.
    bool logout();

    /// Ends the logins on every controller, without touching their attributes.
    static void forgetAllLogins();
    /// Whether a login to the controller is held, whatever its attributes still show after forgetAllLogins.
    static bool holdsLogin(const Core::Device& controller);

    /// Holds the login that the controller would grant, without asking it, as a successful login does.
    void assumeLogin(EncryptionRole role, std::string_view password);

    /// The controller's login as it stands when this is made, put back as it was when this ends.
    class KeptLogin {
    public:
        explicit KeptLogin(const Core::Device& controller);
        ~KeptLogin();
        KeptLogin(const KeptLogin&) = delete;
        KeptLogin& operator=(const KeptLogin&) = delete;

    private:
        struct Entry;
        std::string m_key;
        std::unique_ptr<Entry> m_entry; ///< Null where the controller had none.
    };

    /// Whether the controller judged a request that carried a secret (a password, a master key name) and turned it
    /// down, as it does a wrong one. Any other failure of the command says nothing of the secret.
    static bool isTurnedDown(const Core::OperationReturn& failed);

    /// Whether less than twenty minutes have passed since the login or its last renewal. Publishes a time-out, also
    /// after a logout.
    bool isLoginValid();
    bool isLoginTimedOut() { return !isLoginValid(); }

    /// Starts the time of a valid login anew.
    void renewLogin();

    // An expired login still counts for these.
    bool isLoggedIn() const { return getLoggedInRole() != EncryptionRole::Nobody; }
    bool isRoleLoggedIn(EncryptionRole role) const;
    EncryptionRole getLoggedInRole() const;

    // Both fill the password field of a request, padded with zeros.
    void copyStoredPassword(std::span<std::uint8_t> field, EncryptionRole role) const;
    void copyLoginPassword(std::span<std::uint8_t> field) const { copyStoredPassword(field, getLoggedInRole()); }

    /// 8 to 16 bytes without a blank, among them a capital, a small letter, a digit and something else.
    static bool isPasswordComplex(std::string_view password);

    // As of the last reading of the controller.
    bool isBootPasswordAttemptsExhausted() const;
    bool isPasswordAttemptsExhausted(EncryptionRole role) const;
    /// False where that reading could not read the attempts left, whose missing counters would read as some left.
    bool isPasswordStatusRead() const;

    // The role table (role_table.cpp). Every call reads it from the controller.

    /// All zero when the command fails. Where sending is held back, the table as the controller last answered it, if
    /// no request of this service has been sent to it since.
    ENCRYPTION_ROLE_ATTRIBUTES senseRoleAttributes(Core::OperationReturn& result);

    /// Where what is taken to have been sent may have changed the roles, so that the last answer no longer stands.
    void forgetAnsweredRoleTable();
    /// Reads the table where the controller has not answered it since the last request of this service, so that a
    /// reading while sending is held back finds it, or fails as that read did. Nothing where sending is held back.
    /// False where the controller's last answer was a read that failed.
    bool answerRoleTable();

    /// The entries that the table counts, out of one reading. None when the command fails.
    std::vector<RoleEntry> senseRoles(Core::OperationReturn& result);

    /// 2 when the table cannot be read.
    unsigned getRoleCount();

    // Nobody, 0 and the empty text for an entry that does not exist or cannot be read.
    EncryptionRole getRoleValue(unsigned index);
    std::uint32_t getRoleCapabilities(unsigned index);
    std::string getRoleEntry(unsigned index);

    /// False when the table cannot be read, whose failed command then goes into `result`. RoleCapability::None is
    /// granted without reading it.
    bool roleHasCapability(RoleCapability capability, EncryptionRole role, Core::OperationReturn& result);
    bool roleHasCapability(RoleCapability capability, EncryptionRole role);

    /// The same for whoever is logged in, expired or not; or else for everybody.
    bool hasCapability(RoleCapability capability, Core::OperationReturn& result);
    bool hasCapability(RoleCapability capability);

    void setRoleServices(std::uint32_t newCapabilities, EncryptionRole roleToModify, Core::OperationReturn& result);
    void resetRoleServices(Core::OperationReturn& result);

    // Passwords (passwords.cpp)

    /// With `relogin`, success logs the changed role in, which empties `newPassword`. Only a failed command of that
    /// login is reported: the password has changed all the same. True where the controller took the new password.
    bool setPassword(EncryptionRole myRole, EncryptionRole roleToChange, std::string& newPassword, bool relogin,
                     Core::OperationReturn& result);

    void setRecoveryParams(std::string_view question, std::string_view answer, Core::OperationReturn& result);

    /// Empty when it cannot be read.
    std::string getRecoveryQuestion();

    /// Needs no login. Success logs the crypto officer in as setPassword does, which empties `newPassword`.
    void recoverPassword(std::string& newPassword, std::string_view answer, Core::OperationReturn& result);

    void setBootPassword(std::string_view bootPassword, Core::OperationReturn& result);
    void setBootPasswordState(BootPasswordAction action, Core::OperationReturn& result);

    /// Neither needs a login nor renews one.
    void unlockVolumes(std::string_view bootPassword, Core::OperationReturn& result);

    // The mode, and the controller as a whole (mode.cpp)

    /// Never from the read cache. Whatever is going to be written back must be read with this, not with the tests
    /// below: when the command fails, they all answer with the defaults of EncryptionStatus.
    EncryptionStatus senseStatus(Core::OperationReturn& result);

    bool isEncryptionEnabled();
    bool isStandaloneMode();
    bool isMixedVolumesEnabled();
    static bool isModeFlagSet() { return EncryptionMode().modeFlag; }

    /// A refusal gets a failure reason if the controller has failed its self-test.
    void setEncryptionMode(const EncryptionMode& mode, Core::OperationReturn& result);

    // Each reads the mode and changes one part. Only the first looks at the self-test.
    void setEncryptionEnabled(bool enable, Core::OperationReturn& result);
    void setStandaloneMode(bool standalone, Core::OperationReturn& result);
    void setMixedVolumes(bool mixedVolumes, Core::OperationReturn& result);
    void setModeFlag(bool flag, Core::OperationReturn& result);

    void lockFirmware(bool lock, Core::OperationReturn& result);

    /// Needs no login.
    void setServerName(std::string_view serverName, Core::OperationReturn& result);

    /// The whole field, with its zeros. Empty when it cannot be read.
    std::string getServerName();

    /// Destroys all passwords and keys, and needs no login. Success ends the logins on every controller.
    void returnToFactory(std::string_view kekName, Core::OperationReturn& result);

    // The master key, or key encryption key (master_key.cpp)

    /// Refuses an empty key. For a remote one it waits, up to two minutes, until the key manager has delivered it;
    /// any failure then replaces the result with one of the UNABLE_TO_RETRIEVE_KEY reasons, but for a state of the
    /// key that could not be read, which makes it a failed read.
    void setMasterKey(std::string_view key, bool local, Core::OperationReturn& result);

    void setLocalKEK(std::string_view key, Core::OperationReturn& result);
    void setIKEK(std::string_view keyName, Core::OperationReturn& result);

    /// Replaces the result if the key manager was needed and out of reach at the last reading of the controller.
    void checkKeyManagerStatus(Core::OperationReturn& result) const;

    /// Replaces the result where the last reading of the controller shows a key on its way from the key manager that
    /// setMasterKey, for a remote key sent now, would not yet count as delivered: a retrieval still under way, or one
    /// that failed. Whether the controller then takes the key comes only from its answers once the key is sent. A
    /// reading that holds no key state (encryption off, the local key manager) leaves the result as it is; one whose
    /// key state could not be read replaces it with a failed read.
    void checkKeyRetrievalComplete(Core::OperationReturn& result) const;

    void importForeignLocalKey(std::string_view key, Core::OperationReturn& result);

    /// Needs no login.
    void rescanKeys(Core::OperationReturn& result);

    /// All zero when it cannot be read.
    void getKey(std::span<std::uint8_t, 32> key);

    /// Those of a controller without a cache when the command fails.
    KeyCacheAttributes senseLocalKEKCacheAttributes(Core::OperationReturn& result);
    /// Whether the controller has a local key cache; nothing where its page could not be read. Where sending is held
    /// back, the controller's reading answers in place of the page.
    std::optional<bool> senseLocalKEKCacheSupport();
    void setLocalKEKCache(const KeyCacheSettings& settings, Core::OperationReturn& result);

    // The keys of drives (data_keys.cpp)

    void rekeyController(Core::OperationReturn& result);
    void rekeyLogicalDrive(std::uint32_t number, Core::OperationReturn& result);
    void rekeyPhysicalDrive(std::uint32_t deviceNumber, Core::OperationReturn& result);

    /// Encrypts a plaintext unit.
    void encodeUnit(EncryptionUnit unit, std::uint32_t number, bool preserveData, Core::OperationReturn& result);

    /// Destroys the data by replacing their key.
    void cryptoEraseLogicalDrive(std::uint32_t number, Core::OperationReturn& result);

    // Both make a unit plaintext.
    void disableOnUnit(EncryptionUnit unit, std::uint32_t number, Core::OperationReturn& result);
    void disableOnLogicalDrive(std::uint16_t number, Core::OperationReturn& result);

    void setDriveSpecificFeatures(EncryptionUnit unit, std::uint32_t number, DriveFeature feature,
                                  Core::OperationReturn& result);

private:
    // Defined in service/request.h. Both wipe the payload afterwards; the second adds the login, and renews it.
    template <typename Command>
    void send(Command& command, Core::OperationReturn& result);
    template <typename Command>
    void sendWithLogin(Command& command, Core::OperationReturn& result);

    void sendMode(const EncryptionMode& mode, Core::OperationReturn& result);
    void sendRekey(std::uint32_t keyType, EncryptionUnit unit, std::uint32_t number, Core::OperationReturn& result);

    Schema::ArrayController& m_controller;
};
