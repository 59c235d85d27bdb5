#pragma once

// The encryption step of a controller block, as one class: the run carries it out, and the trial of -reset rehearses
// and judges it in the same order.

#include "interface/vocabulary.h"
#include "script/actioneers/controller/encryption_trial.h"
#include "script/support/steps/encryption_steps.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

class Rehearsal;

/// A statement that is one operation with at most one argument.
struct KeyCommand {
    CommandType::eCommand kind;
    const char* name;
    const char* operation;
    const char* argument;
};

inline constexpr KeyCommand kUnlock = {CommandType::BOOT_PASSWORD_UNLOCK, "ControllerPasswordUnlock",
                                       Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES,
                                       Interface::Vocabulary::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD};
inline constexpr KeyCommand kRescan = {CommandType::ENCRYPTION_RESCAN_KEYS, "EncryptionRescanKeys",
                                       Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS, ""};
inline constexpr KeyCommand kImport = {CommandType::ENCRYPTION_IMPORT_FOREIGN_MASTER_KEY,
                                       "EncryptionImportForeignMasterKey",
                                       Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT,
                                       Interface::Vocabulary::ATTR_NAME_KEK_NAME};

/// Each member is true without its statements, and false after an error.
class EncryptionStatements {
public:
    EncryptionStatements(const Section& block, bool isSetUp, bool isLoggedIn, CError& errors, bool isUnlocked = false)
        : m_block(block), m_controller(block.device()), m_errors(errors), m_isSetUp(isSetUp), m_isLoggedIn(isLoggedIn),
          m_isUnlocked(isUnlocked)
    {}

    bool apply();
    /// The unlocking of the volumes by the block's boot password, where it has one and it has not been given yet.
    bool unlock();
    /// The unlocking, given ahead of the rest of the step; where it fails, the key cache statements follow it, as the
    /// step sets them whatever came before.
    bool unlockAhead();
    /// Judges the statements that act on the controller's logical drives as a controller without any refuses them.
    bool judgeWithoutLogicalDrives(const EncryptionSoFar& soFar);
    /// Judges a change that turns encryption off on the logical drives that the earlier blocks make, or that the
    /// controller keeps; `setsUp` says that the block sets encryption up first.
    bool judgeTurningOff(const EncryptionSoFar& soFar, bool setsUp);
    /// Judges a change of a remote master key by what the key manager had delivered when the controller was read, as
    /// the rehearsal does where a refusal that turns on the logical drives that the clearing removes ended it first.
    bool judgeRemoteMasterKey(Schema::ArrayController& controller, const EncryptionSoFar& soFar, bool setsUp);
    /// Whether the block sets encryption up first, on the controller as the earlier blocks leave it.
    bool setsUpFirst(const EncryptionSoFar& soFar) const;
    /// Judges a return to the factory state on the controller as the clearing and the earlier blocks leave it: its
    /// crypto officer, its mode and the logical drives that they make.
    bool judgeReturnToFactory(Schema::ArrayController& controller, const EncryptionSoFar& soFar);
    /// Rehearses apply on the controller as it stands: what comes before the first statement that would be sent holds
    /// for the controller once it is cleared, and what the later ones check of their own values holds whatever was
    /// sent. `sendsNothing` says whether the rehearsal came to the end with nothing to send. `isAfterSent` says that
    /// an earlier block's statement would be sent, so that only those checks are made. `isKept` says that -reset does
    /// not clear the controller, which keeps its logical drives: what turns on them is judged as the tree shows them,
    /// with those that the blocks before add. `hasEncrypted` says whether the logical drives that the blocks before
    /// make on a cleared controller, or that a kept one holds then, hold an encrypted one, where that is known, and
    /// `holdsLogicalDrives` whether they make any.
    bool rehearse(bool& sendsNothing, bool isAfterSent = false, const std::optional<std::string>& keptKeyManager = {},
                  bool isKept = false, std::span<const EncryptionSoFar::EarlierStep> earlierSteps = {},
                  std::optional<bool> hasEncrypted = {}, bool holdsLogicalDrives = true);

    /// Tells the rehearsal which logical drives the step finds: on a cleared controller those that the blocks before
    /// make, and on a kept one its own and, where the blocks before are known to add encrypted ones, those too.
    static void takeLogicalDrives(Rehearsal& rehearsal, bool isKept, std::optional<bool> hasEncrypted);

    /// Rehearses the steps again in the live rehearsal, in order and without their reports, so that the controller is
    /// taken to be as they leave it; false where one of them reports.
    static bool replay(std::span<const EncryptionSoFar::EarlierStep> steps, bool isKept, CError& errors);

private:
    /// Hands the value of a statement to `step`, and rediscovers the controller after that has succeeded.
    bool carryOut(CommandType::eCommand kind, const std::function<bool(const std::string&)>& step);
    bool refuse(CError::errorTypes code, const char* detail);
    /// Rediscovers the controller, but for a rehearsal, which has sent nothing.
    bool reread();
    /// Whether a rehearsal leaves the rest to the run here, before a statement whose availability turns on what the
    /// clearing removes or whose outcome the tree cannot tell.
    static bool endsRehearsal();

    bool returnToFactory();
    bool checkSetUpAfterClearing();
    bool setUpExpress();
    bool setUp();
    EncryptionSettings initialSettings() const;
    /// Whether the block names any value of a first set-up, each of which the set-up alone takes.
    bool namesFirstSetUp() const;
    bool checkInitialSettings(const EncryptionSettings& settings);
    /// The step chooses the key manager by a first set-up alone, so the block may only name the one that `kept` is.
    bool checkKeyManager(const std::string& kept, const char* refusal);

public:
    /// As a controller that is set up checks it.
    bool checkKeptKeyManager(const std::string& kept);

private:
    bool logIn();
    bool setRecovery();
    bool setPassword(CommandType::eCommand kind, const char* role);
    bool setUserPassword();
    bool changePasswords();
    bool changeMode(CommandType::eCommand kind, std::string EncryptionSettings::*setting);
    bool changeModes();
    /// The mode operation with the settings; false where it failed, or where a controller that waits for its boot
    /// password refused it.
    bool setMode(const EncryptionSettings& settings);
    bool manageKeys();
    bool send(const KeyCommand& command);
    std::function<void(const std::string&)> reporter(const KeyCommand& command);
    bool setKeyCache();

    const Section& m_block;
    const Core::DevicePtr& m_controller;
    CError& m_errors;
    bool m_isSetUp;
    bool m_isLoggedIn;
    /// The block's boot password has been given already, by unlockController.
    bool m_isUnlocked;

    /// The block's passwords, modes and master key are those of a first set-up, and not changes.
    bool m_isInitial = false;
    bool m_isRecoverySent = false;
    /// The rehearsal follows an earlier block's statement that would be sent.
    bool m_isAfterSent = false;
    /// The key manager mode that the earlier blocks leave, where the rehearsal follows them and it is known.
    std::optional<std::string> m_keptKeyManager;
    /// The rehearsal is of a controller that -reset does not clear.
    bool m_isKept = false;
    /// The rehearsal is of a controller that holds logical drives when the step comes to it: one that -reset does not
    /// clear, or one on which the blocks before make some.
    bool m_holdsLogicalDrives = true;
};

/// While one lives, the rehearsal of the block's step ends at its unlocking by the boot password, once it has judged
/// that: nothing after it is judged. `isReached` says that the rehearsal came to it, with everything before it known,
/// and found the controller locked.
struct UnlockStop {
    explicit UnlockStop(const Section& block);
    ~UnlockStop();
    UnlockStop(const UnlockStop&) = delete;
    UnlockStop& operator=(const UnlockStop&) = delete;

    /// The one alive for the block, or null.
    static UnlockStop* currentFor(const Section& block);

    const Section* block;
    UnlockStop* outer;
    bool isReached = false;
};

/// Reports a login that names no password, as the step does; always false.
bool refuseLoginWithoutPassword(CError& errors);
