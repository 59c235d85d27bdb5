#pragma once

// What the encryption firmware keeps. Nothing is really encrypted.

#include "operations/encryption/roles.h"
#include "sim/model/controller.h"

namespace Sim {

/// A password, key or answer, of which only a digest is kept. An empty text is no secret, and matches nothing.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string_view text);

    /// The text in a field of a request, which has no terminator if it is full.
    static Secret in(ByteView field);

    bool isSet() const { return !m_digest.empty(); }
    bool matches(const Secret& other) const { return isSet() && m_digest == other.m_digest; }

    /// Reads a digest or, from a file written by hand, the text. Writes the digest.
    void describeAs(std::string_view key, Keys& keys);

private:
    std::string m_digest;
};

/// A password that may be tried only so often.
struct Password {
    static constexpr std::uint8_t kAttempts = 10;

    Secret secret;
    std::uint8_t attemptsLeft = kAttempts;

    /// Counts a wrong offer. The right one restores the attempts, if there was one left.
    bool attempt(const Secret& offered);
};

/// All that a return to the factory state clears.
struct CryptoSetup {
    static constexpr std::uint32_t kEveryRight = 0xFFFFFF;
    static constexpr std::uint32_t kDefaultUserRights = static_cast<std::uint32_t>(RoleCapability::SetPassword) |
                                                        static_cast<std::uint32_t>(RoleCapability::VerifyPassword) |
                                                        static_cast<std::uint32_t>(RoleCapability::ChangeUserPassword);

    // The bits of `keyCacheControl`.
    static constexpr std::uint32_t kKeyCacheEnabled = 0x1;
    static constexpr std::uint32_t kSkipsBootPassword = 0x2;

    bool enabled = false;
    bool standalone = false;
    bool mixedVolumes = false;
    bool firmwareLocked = false;
    std::string serverName;

    Password officerPassword;
    Password userPassword;
    std::uint32_t userRights = kDefaultUserRights;
    std::string recoveryQuestion;
    Secret recoveryAnswer;

    Password bootPassword;
    bool bootPasswordSuspended = false;
    bool locked = false; ///< Waits for the boot password.

    Secret localKey;
    Secret remoteKey;
    std::uint32_t keyCacheControl = 0;
    std::uint16_t retryAttempts = 0;
    std::uint16_t retryInterval = 1;

    const Secret& masterKey() const { return standalone ? localKey : remoteKey; }
    bool asksForBootPassword() const { return bootPassword.secret.isSet() && !bootPasswordSuspended; }

    /// Null for a number that is no role's.
    Password* passwordOf(std::uint32_t role);
};

/// How far the key manager has got with the master key, with its replacement, and with the controller's key.
struct KeyStatus {
    static constexpr std::uint8_t kObtained = 3;

    std::uint8_t key = 0;
    std::uint8_t replacement = 0;
    std::uint8_t controllerKey = 0;

    void describe(Keys& keys);
};

/// Of a controller: its set-up, and the circumstances that a host cannot change.
struct CryptoState : CryptoSetup {
    static constexpr std::string_view kKey = "encryption";
    static constexpr std::uint16_t kMaxRetryAttempts = 10;
    static constexpr std::uint16_t kMinRetryInterval = 1;
    static constexpr std::uint16_t kMaxRetryInterval = 15;
    static constexpr std::uint8_t kLastFactoryResetReason = 0x0F;

    bool selfTestFailed = false;
    bool keysNotReady = false;
    bool slow = false;                   ///< Rekeying and encoding begin, and never end by themselves.
    std::uint8_t factoryResetReason = 0; ///< Why the firmware last returned the encryption to its factory state.
    std::uint32_t keyCacheSupport = 0x0F;
    std::optional<std::uint8_t> keyManagerConnection; ///< None: no key manager is needed.
    std::vector<KeyStatus> keyStatus;                 ///< One for each reading; the last stays.
    std::vector<unsigned> refuses;                    ///< Sub-commands that fail.

    void describe(Keys& keys);
};

/// Of a logical drive.
struct VolumeCrypto {
    static constexpr std::string_view kKey = "encryption";

    /// Each is its bit in the status of the logical drive.
    enum class Activity : std::uint8_t {
        None = 0,
        AwaitsRekey = 0x04,
        Rekeying = 0x08,
        AwaitsEncode = 0x10,
        Encoding = 0x20
    };

    bool encrypted = false;
    bool awaitsKey = false;
    Activity activity = Activity::None;
    bool volatileKeys = false;
    bool backedUp = false;
    std::uint8_t keyAction = 0; ///< The code of the backup, restore or removal that is under way.

    void describe(Keys& keys);
};

/// Of a physical drive that the host uses directly.
struct DriveCrypto {
    static constexpr std::string_view kKey = "encryption";

    bool encrypted = false;
    bool volatileKeys = false;

    void describe(Keys& keys);
};

bool hasEncryptedVolumes(const Controller& controller);

} // namespace Sim
