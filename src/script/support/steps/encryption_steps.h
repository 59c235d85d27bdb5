#pragma once

// The encryption statements of a script, each as one operation. Values are those that statements hold. False means that
// an error has been reported; no report shows a password, an answer or a key. The caller reenumerates, unless said
// otherwise.

#include "core/fwd.h"

#include <string>
#include <vector>

class CError;
struct CommandType;

// Setting encryption up

/// "YES" accepts the licence agreement, which controllers of the maker's own brand need before encryption is turned
/// on. Any other text withdraws the acceptance, which otherwise lasts.
void setAcceptEula(const std::string& answer);

/// With the `value` "ENABLEANDENCODE", the volumes that exist are encrypted as well; then it is refused before
/// anything is sent where the latest reading could not tell of every array whether it transforms (3002, naming the
/// array), and where it shows a logical drive that cannot be encoded now (as checkEveryLogicalDriveEncodable).
[[nodiscard]] bool oneButtonSetup(const Core::DevicePtr& controller, const std::string& value, CError& errors);
/// What oneButtonSetup checks before it sends; false after a report.
[[nodiscard]] bool checkOneButtonSetup(const Core::DevicePtr& controller, const std::string& value, CError& errors);
/// Once the express set-up is made, no logical drive of the controller can be encoded any more: where the latest
/// reading shows one that the encoding of the set-up would pass over for its state, reports that (3065, naming them)
/// and yields false, so that either every logical drive is encoded or encryption is not set up.
[[nodiscard]] bool checkEveryLogicalDriveEncodable(const Core::DevicePtr& controller, CError& errors);
/// Reports as checkEveryLogicalDriveEncodable, of the logical drives of these numbers, counted from 1; not empty.
void reportNotEncodable(std::vector<std::string> numbers, CError& errors);

/// An empty text leaves its setting alone. The first set-up needs all five.
struct EncryptionSettings {
    std::string enabled;
    std::string password; ///< Of the crypto officer.
    std::string mixedVolumes;
    std::string standalone;
    std::string masterKey;
};

/// An operation that is not available is reported but yields true, so that the later statements are still tried;
/// false where it is refused because what it judges from could not be read.
[[nodiscard]] bool setEncryptionMode(const Core::DevicePtr& controller, const EncryptionSettings& settings,
                                     CError& errors);
/// The checks that a first set-up of these settings fails, whatever the controller's encryption is: as
/// setEncryptionMode makes them before it sends, then as the operation judges a new password and, for a remote master
/// key, the connection to a key manager that the controller has found. False after a report.
[[nodiscard]] bool checkFirstSetUpValues(const Core::DevicePtr& controller, const EncryptionSettings& settings,
                                         CError& errors);
/// Reports a failure of a change of the mode as setEncryptionMode reports it.
void reportEncryptionModeFailed(const Core::OperationReturn& failed, CError& errors);
[[nodiscard]] bool setKeyManagerMode(const Core::DevicePtr& controller, const std::string& standalone, CError& errors);

/// Whether the controller offers the return to the factory state; if not, reports why, as returnToFactoryMode does.
[[nodiscard]] bool checkReturnToFactoryAvailable(const Core::DevicePtr& controller, CError& errors);
/// `masterKey` may be empty.
[[nodiscard]] bool returnToFactoryMode(const Core::DevicePtr& controller, const std::string& masterKey, CError& errors);

// Access

[[nodiscard]] bool encryptionLogin(const Core::DevicePtr& controller, const std::string& role,
                                   const std::string& password, CError& errors);
/// The login that the controller has verified already in this run, before anything was sent, with the same role and
/// password: the controller keeps no session, so the login is taken where the controller offers it, and nothing is
/// sent. Reports a refusal as encryptionLogin does.
[[nodiscard]] bool takeVerifiedLogin(const Core::DevicePtr& controller, const std::string& role,
                                     const std::string& password, CError& errors);
/// Reports a refusal of the login as encryptionLogin reports it.
void reportLoginRefused(const Core::FilterReturn& judged, CError& errors);
[[nodiscard]] bool setEncryptionPasswords(const Core::DevicePtr& controller, const std::string& roleToChange,
                                          const std::string& password, CError& errors);
[[nodiscard]] bool setRecoveryParams(const Core::DevicePtr& controller, const std::string& question,
                                     const std::string& answer, CError& errors);
[[nodiscard]] bool setBootPassword(const Core::DevicePtr& controller, const std::string& password, CError& errors);
[[nodiscard]] bool setBootPasswordState(const Core::DevicePtr& controller, const std::string& action, CError& errors);
[[nodiscard]] bool setFirmwareLock(const Core::DevicePtr& controller, const std::string& action, CError& errors);

// Keys and data

[[nodiscard]] bool setKeyEncryptionKey(const Core::DevicePtr& controller, const std::string& masterKey, bool local,
                                       CError& errors);
/// Reports a failure of a master key as setKeyEncryptionKey reports it.
void reportMasterKeyFailed(const Core::OperationReturn& failed, CError& errors);

/// Of a controller, an array or a logical drive.
[[nodiscard]] bool rekey(const Core::DevicePtr& device, CError& errors);
/// Reports a refusal of the rekey as rekey reports it.
void reportRekeyRefused(const Core::FilterReturn& judged, CError& errors);
/// Reports a failure of the rekey as rekey reports it.
void reportRekeyFailed(const Core::OperationReturn& result, CError& errors);
/// Reports a refusal of the return to the factory state as returnToFactoryMode reports it.
void reportReturnToFactoryRefused(const Core::FilterReturn& judged, CError& errors);
[[nodiscard]] bool cryptoErase(const Core::DevicePtr& logicalDrive, CError& errors);

/// Encrypts a logical drive, or all those of an array that can be. Any other device gives false without a report.
[[nodiscard]] bool encodeVolumes(const Core::DevicePtr& device, const std::string& preserveData, CError& errors);

/// Each may be null.
struct KeyCacheStatements {
    const CommandType* enable = nullptr;
    const CommandType* retryInterval = nullptr;
    const CommandType* retryAttempts = nullptr;
    const CommandType* authentication = nullptr;
};

/// Rediscovers the controller after turning the cache on or off.
[[nodiscard]] bool setLocalKekCache(const Core::DevicePtr& controller, const KeyCacheStatements& statements,
                                    CError& errors);
