#include "script/actioneers/controller/encryption_statements.h"

#include "core/device.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/encryption/drives/rekey.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/logins/login.h"
#include "operations/encryption/setup/encryption_mode.h"
#include "operations/encryption/setup/foreign_key.h"
#include "operations/encryption/setup/return_to_factory.h"
#include "operations/encryption/shared/controller_checks.h"
#include "os/senders.h"
#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/encryption_steps.h"
#include "script/support/steps/step.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <span>
#include <utility>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

/// A statement that is one operation with at most one argument.
struct KeyCommand {
    CommandType::eCommand kind;
    const char* name;
    const char* operation;
    const char* argument;
};

constexpr KeyCommand kUnlock = {BOOT_PASSWORD_UNLOCK, "ControllerPasswordUnlock",
                                OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES, ATTR_NAME_ENCRYPTION_BOOT_PASSWORD};
constexpr KeyCommand kRescan = {ENCRYPTION_RESCAN_KEYS, "EncryptionRescanKeys",
                                OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS, ""};
constexpr KeyCommand kImport = {ENCRYPTION_IMPORT_FOREIGN_MASTER_KEY, "EncryptionImportForeignMasterKey",
                                OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, ATTR_NAME_KEK_NAME};

/// On a controller that -reset does not clear, which keeps its logical drives as the tree shows them, a refusal holds
/// for them as well as for the controller's own state.
bool holdsOnAKeptController(std::string_view)
{
    return true;
}

/// On a controller that -reset clears, a refusal for the controller's own state holds, and so does one for what could
/// not be read, such as its role table: the run would find it unread too, and nothing tells what it would say.
bool holdsOnAClearedController(std::string_view reason)
{
    return reason == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN || Operations::isRefusedForControllerState(reason);
}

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
    static void takeLogicalDrives(Rehearsal& rehearsal, bool isKept, std::optional<bool> hasEncrypted)
    {
        if (!isKept)
            rehearsal.takeLogicalDrivesAsCleared(hasEncrypted);
        else if (hasEncrypted == true)
            rehearsal.takeGainedEncryptedLogicalDrives();
    }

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
    bool checkKeptKeyManager(const std::string& kept)
    {
        return checkKeyManager(kept, ". It is chosen as encryption is set up: to change it, clear encryption and set "
                                     "it up again.");
    }

private:
    bool logIn();
    bool setRecovery();
    bool setPassword(CommandType::eCommand kind, const char* role);
    bool setUserPassword()
    {
        return setPassword(ENCRYPTION_USER_PASSWORD_SET, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER);
    }
    bool changePasswords();
    bool changeMode(CommandType::eCommand kind, std::string EncryptionSettings::*setting);
    bool changeModes();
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

bool EncryptionStatements::apply()
{
    if (!returnToFactory() || !(m_block.has(ENCRYPTION_ONE_BUTTON) ? setUpExpress() : setUp()))
        return false;
    if (!logIn() || !setRecovery() || !changePasswords())
        return false;

    const bool managed = changeModes() && manageKeys();
    return setKeyCache() && managed;
}

bool EncryptionStatements::carryOut(CommandType::eCommand kind, const std::function<bool(const std::string&)>& step)
{
    if (!m_block.has(kind))
        return true;
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(kind == kUnlock.kind ? FirstSentProbe::First::Unlock : FirstSentProbe::First::Other);
    return step(m_block.firstValue(kind)) && reread();
}

bool EncryptionStatements::refuse(CError::errorTypes code, const char* detail)
{
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(FirstSentProbe::First::Other);
    if (const Rehearsal* rehearsal = Rehearsal::current(); !rehearsal || !rehearsal->isOver())
        m_errors.addError(code, detail);
    return false;
}

bool EncryptionStatements::reread()
{
    return Rehearsal::current() || rediscover(m_controller, m_errors);
}

bool EncryptionStatements::endsRehearsal()
{
    Rehearsal* rehearsal = Rehearsal::current();
    if (rehearsal)
        rehearsal->end();
    return rehearsal;
}

bool EncryptionStatements::returnToFactory()
{
    m_isSetUp &= !m_block.has(ENCRYPTION_ZEROIZE);
    return carryOut(ENCRYPTION_ZEROIZE, [&](auto& key) {
        return checkReturnToFactoryAvailable(m_controller, m_errors) && checkSetUpAfterClearing() &&
               returnToFactoryMode(m_controller, key, m_errors);
    });
}

/// The clearing cannot be taken back: a first set-up after it that fails by what is known before it would leave the
/// controller without the encryption that it had, and none set up again.
bool EncryptionStatements::checkSetUpAfterClearing()
{
    // The clearing leaves the logical drives in the states that they are in: one that holds ciphertext keeps it, and
    // one that the encoding would pass over still would. A trial judges the encoding where the set-up comes to it.
    if (m_block.has(ENCRYPTION_ONE_BUTTON))
        return m_block.firstValue(ENCRYPTION_ONE_BUTTON) != OptionWord::kEnableAndEncode || Rehearsal::current() ||
               (checkSeen(m_controller, GuardedSource::TransformingState, m_errors) &&
                checkEveryLogicalDriveEncodable(m_controller, m_errors));
    if (!namesFirstSetUp())
        return true;
    const EncryptionSettings settings = initialSettings();
    return checkInitialSettings(settings) && checkFirstSetUpValues(m_controller, settings, m_errors);
}

bool EncryptionStatements::setUpExpress()
{
    if (m_isSetUp)
        return refuse(CError::CannotChangeEncryptionMode, ". Encryption is already enabled.");
    if (!checkKeyManager(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE,
                         ". The express set-up takes the local key manager."))
        return false;
    // Encoding takes the logical drives that the controller holds then, and is refused where one of them cannot be
    // encoded; the set-up is the same either way. On a cleared controller those are the ones that the blocks before
    // make, so it sets up as without encoding, and what follows finds them encrypted where it could. On one that is
    // kept, its own are judged as the tree shows them, and what the encoding does to them is left to the run.
    return carryOut(ENCRYPTION_ONE_BUTTON, [&](const std::string& value) {
        Rehearsal* const rehearsal = Rehearsal::current();
        const bool isCleared = rehearsal && !m_isKept;
        const std::string setUp = isCleared ? std::string(OptionWord::kEnable) : value;
        if (rehearsal && setUp == OptionWord::kEnableAndEncode) {
            const std::size_t earlierErrors = m_errors.errorCount();
            if (checkOneButtonSetup(m_controller, setUp, m_errors) || m_errors.errorCount() == earlierErrors)
                endsRehearsal();
            return false;
        }
        if (!oneButtonSetup(m_controller, setUp, m_errors))
            return false;
        if (isCleared && m_holdsLogicalDrives && value == OptionWord::kEnableAndEncode)
            rehearsal->takeLogicalDrivesAsEncoded();
        return true;
    });
}

bool EncryptionStatements::setUp()
{
    m_isInitial = !m_isSetUp;
    // After an earlier block's statement that would be sent, the mode kept is the one that the earlier blocks leave,
    // where they tell: the tree shows it as it was before.
    if (m_isSetUp)
        return (m_isAfterSent && !m_keptKeyManager) ||
               checkKeptKeyManager(m_isAfterSent
                                       ? *m_keptKeyManager
                                       : m_controller->GetValueFor(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED));
    // Without the rest, a value of a first set-up would be passed over, and the run would end as if it were set.
    if (!namesFirstSetUp())
        return true;

    const EncryptionSettings settings = initialSettings();
    if (!checkInitialSettings(settings))
        return false;
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(FirstSentProbe::First::Other);
    if (!setEncryptionMode(m_controller, settings, m_errors) || !reread())
        return false;

    const bool hasPassword = setUserPassword();
    return m_block.has(ENCRYPTION_RECOVERY_QUESTION_SET) || m_block.has(ENCRYPTION_RECOVERY_ANSWER_SET) ? setRecovery()
                                                                                                        : hasPassword;
}

EncryptionSettings EncryptionStatements::initialSettings() const
{
    return {
        .enabled = m_block.firstValue(ENCRYPTION),
        .password = m_block.firstValue(ENCRYPTION_CRYPTO_PASSWORD_SET),
        .mixedVolumes = m_block.firstValue(ENCRYPTION_ALLOW_PLAINTEXT),
        .standalone = m_block.firstValue(ENCRYPTION_KEY_MANAGER_MODE),
        .masterKey = m_block.firstValue(ENCRYPTION_MASTER_KEY_NAME),
    };
}

bool EncryptionStatements::namesFirstSetUp() const
{
    constexpr CommandType::eCommand kFirstSetUp[] = {ENCRYPTION, ENCRYPTION_CRYPTO_PASSWORD_SET,
                                                     ENCRYPTION_ALLOW_PLAINTEXT, ENCRYPTION_KEY_MANAGER_MODE,
                                                     ENCRYPTION_MASTER_KEY_NAME};
    return std::ranges::any_of(kFirstSetUp, [&](CommandType::eCommand kind) { return m_block.has(kind); });
}

bool EncryptionStatements::checkInitialSettings(const EncryptionSettings& settings)
{
    if (!settings.enabled.empty() && !settings.password.empty() && !settings.mixedVolumes.empty() &&
        !settings.standalone.empty() && !settings.masterKey.empty())
        return true;
    return refuse(CError::EncryptionNotAvailable,
                  ", Encryption is not configured, you must initially specify: Encryption, "
                  "EncryptionCryptoPasswordSet, AllowPlaintext, EncryptionKeyManager, EncryptionMasterKey, and "
                  "AcceptEULA.");
}

bool EncryptionStatements::checkKeyManager(const std::string& kept, const char* refusal)
{
    const CommandType* statement = m_block.findStatement(ENCRYPTION_KEY_MANAGER_MODE);
    return !statement || statement->m_text == kept || refuse(CError::CannotChangeKeyManagerMode, refusal);
}

bool EncryptionStatements::logIn()
{
    if (m_isInitial || m_isLoggedIn || !m_block.has(ENCRYPTION_USER))
        return true;
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(FirstSentProbe::First::Login);
    return ::logIn(m_block, m_errors);
}

bool EncryptionStatements::setRecovery()
{
    if (std::exchange(m_isRecoverySent, true))
        return true;
    if (m_block.has(ENCRYPTION_RECOVERY_QUESTION_SET) != m_block.has(ENCRYPTION_RECOVERY_ANSWER_SET))
        return refuse(CError::CannotSetRecoveryParameters, ", both the recovery question and answer must be supplied.");

    return carryOut(ENCRYPTION_RECOVERY_QUESTION_SET, [&](auto& question) {
        return setRecoveryParams(m_controller, question, m_block.firstValue(ENCRYPTION_RECOVERY_ANSWER_SET), m_errors);
    });
}

bool EncryptionStatements::setPassword(CommandType::eCommand kind, const char* role)
{
    return carryOut(kind,
                    [&](auto& password) { return setEncryptionPasswords(m_controller, role, password, m_errors); });
}

/// Here and in changeModes, the last statement that is present decides whether the later steps are tried.
bool EncryptionStatements::changePasswords()
{
    const bool changed =
        m_isInitial || setPassword(ENCRYPTION_CRYPTO_PASSWORD_SET, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO);
    return m_block.has(ENCRYPTION_USER_PASSWORD_SET) ? setUserPassword() : changed;
}

bool EncryptionStatements::changeMode(CommandType::eCommand kind, std::string EncryptionSettings::*setting)
{
    return carryOut(kind, [&](auto& value) {
        EncryptionSettings settings;
        settings.*setting = value;
        return setEncryptionMode(m_controller, settings, m_errors);
    });
}

bool EncryptionStatements::changeModes()
{
    bool changed = m_isInitial || changeMode(ENCRYPTION, &EncryptionSettings::enabled);
    if (!m_isInitial && m_block.has(ENCRYPTION_ALLOW_PLAINTEXT))
        changed = changeMode(ENCRYPTION_ALLOW_PLAINTEXT, &EncryptionSettings::mixedVolumes);
    if (m_block.has(BOOT_PASSWORD_SET))
        changed =
            carryOut(BOOT_PASSWORD_SET, [&](auto& text) { return setBootPassword(m_controller, text, m_errors); });

    return changed &&
           carryOut(BOOT_PASSWORD_MODE, [&](auto& mode) { return setBootPasswordState(m_controller, mode, m_errors); });
}

bool EncryptionStatements::manageKeys()
{
    const auto setMasterKey = [&](auto& key) {
        return setKeyEncryptionKey(m_controller, key, /*local=*/true, m_errors);
    };

    return (m_isInitial || carryOut(ENCRYPTION_MASTER_KEY_NAME, setMasterKey)) &&
           carryOut(FIRMWARE_LOCK, [&](auto& action) { return setFirmwareLock(m_controller, action, m_errors); }) &&
           unlock() && carryOut(ENCRYPTION_REKEY_CONTROLLER, [&](auto&) { return rekey(m_controller, m_errors); }) &&
           send(kRescan) && carryOut(kImport.kind, [&](auto&) { return send(kImport); });
}

/// The boot passwords that the controller has taken in this run, by the statement that gives it.
struct GivenBootPasswords : std::set<const CommandType*> {};

bool EncryptionStatements::unlock()
{
    // One that -reset has given before its clearing is not given again, nor rehearsed as if it were still to give.
    const CommandType* statement = m_block.findStatement(kUnlock.kind);
    if (m_isUnlocked || !statement || Core::processState<GivenBootPasswords>().contains(statement))
        return true;
    if (!carryOut(kUnlock.kind, [&](auto&) { return send(kUnlock); }))
        return false;
    if (!Rehearsal::current())
        Core::processState<GivenBootPasswords>().insert(statement);
    return true;
}

bool EncryptionStatements::send(const KeyCommand& command)
{
    const CommandType* statement = m_block.findStatement(command.kind);
    return !statement || runOperation(m_controller, command.operation, command.argument, statement->m_text, statement,
                                      m_errors, reporter(command));
}

bool EncryptionStatements::judgeWithoutLogicalDrives(const EncryptionSoFar& soFar)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (controller && !judgeReturnToFactory(*controller, soFar))
        return false;
    // A first set-up that lacks a value fails before anything is sent; after a return to the factory state, so does
    // one that fails by what is known before it, whether or not the controller as it stands offers the return.
    const bool setsUp = setsUpFirst(soFar);
    if (setsUp &&
        !(m_block.has(ENCRYPTION_ZEROIZE) ? checkSetUpAfterClearing() : checkInitialSettings(initialSettings())))
        return false;
    if (!controller)
        return true;
    if (!judgeTurningOff(soFar, setsUp) || !judgeRemoteMasterKey(*controller, soFar, setsUp))
        return false;
    // Express mode refuses a rekey whatever the logical drives are, before it asks for a login.
    const bool mayRefuseRekey = m_block.has(ENCRYPTION_REKEY_CONTROLLER) && !m_block.has(ENCRYPTION_ZEROIZE);
    if (mayRefuseRekey && !soFar.isExpress) {
        reportUnseen(m_errors);
        return false;
    }
    if (mayRefuseRekey && *soFar.isExpress) {
        reportRekeyRefused(Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE),
                           m_errors);
        return false;
    }
    // Without an encrypted logical drive, a rekey finds nothing to act on.
    if (m_block.has(ENCRYPTION_REKEY_CONTROLLER) &&
        (!soFar.holdsLogicalDrives || soFar.holdsEncryptedLogicalDrive == false)) {
        // It finds encryption as the return to the factory state and a set-up, which come before it, leave it.
        const std::optional<bool> isEncrypting =
            soFar.isEncrypting ? encryptsAfter(m_block, *soFar.isEncrypting) : std::nullopt;
        const Core::FilterReturn judged =
            Operations::WriteSetEncryptionRekey::judgeControllerWithoutLogicalDrives(*controller, isEncrypting);
        if (!judged) {
            reportRekeyRefused(judged, m_errors);
            return false;
        }
    }
    // With one, it needs a login: the block's own, a first set-up's, or one that stands.
    const bool isLoggedIn = (soFar.isLoggedIn || m_block.has(ENCRYPTION_USER) || setsUp) &&
                            !m_block.has(ENCRYPTION_ONE_BUTTON) && !m_block.has(ENCRYPTION_ZEROIZE);
    if (m_block.has(ENCRYPTION_REKEY_CONTROLLER) && soFar.holdsLogicalDrives &&
        soFar.holdsEncryptedLogicalDrive == true && !isLoggedIn) {
        reportRekeyFailed(Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN), m_errors);
        return false;
    }
    // The logical drives that the run makes on the cleared controller have their keys, so none waits for a foreign one.
    const CommandType* statement = m_block.findStatement(kImport.kind);
    return !statement ||
           judgeOperation(
               Operations::WriteSetEncryptionForeignLocalKeyImport::judgeControllerWithoutLogicalDrives(*controller),
               kImport.argument, statement->m_text, statement, m_errors, reporter(kImport));
}

bool EncryptionStatements::judgeRemoteMasterKey(Schema::ArrayController& controller, const EncryptionSoFar& soFar,
                                                bool setsUp)
{
    // A change of the key, not one of a set-up, on a controller that keeps the remote key manager.
    const bool isChange = !setsUp && soFar.isSetUp.value_or(false) && !soFar.isExpress.value_or(false) &&
                          !m_block.has(ENCRYPTION_ZEROIZE) && !m_block.has(ENCRYPTION_ONE_BUTTON);
    const std::optional<std::string> kept =
        soFar.keyManager || !soFar.isAsItStands
            ? soFar.keyManager
            : std::optional(controller.GetValueFor(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED));
    if (!isChange || !m_block.has(ENCRYPTION_MASTER_KEY_NAME) ||
        kept != ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE)
        return true;
    Core::OperationReturn judged;
    Encryption(controller).checkKeyRetrievalComplete(judged);
    if (judged)
        return true;
    reportMasterKeyFailed(judged, m_errors);
    return false;
}

bool EncryptionStatements::judgeReturnToFactory(Schema::ArrayController& controller, const EncryptionSoFar& soFar)
{
    if (!m_block.has(ENCRYPTION_ZEROIZE) || !soFar.isSetUp)
        return true;
    // Where whether one of the logical drives is encrypted is not known, only what holds without one is judged.
    const bool hasEncrypted = soFar.holdsLogicalDrives && soFar.holdsEncryptedLogicalDrive.value_or(false);
    const Core::FilterReturn judged = Operations::WriteSetEncryptionReturnToFactory::judgeController(
        controller, *soFar.isSetUp, soFar.isExpress, hasEncrypted);
    if (judged || (soFar.holdsLogicalDrives && !soFar.holdsEncryptedLogicalDrive.has_value() &&
                   !Operations::isRefusedForControllerState(judged.GetUnavailableReason())))
        return true;
    reportReturnToFactoryRefused(judged, m_errors);
    return false;
}

bool EncryptionStatements::setsUpFirst(const EncryptionSoFar& soFar) const
{
    return soFar.isSetUp && !(*soFar.isSetUp && !m_block.has(ENCRYPTION_ZEROIZE)) &&
           !m_block.has(ENCRYPTION_ONE_BUTTON) && namesFirstSetUp();
}

bool EncryptionStatements::judgeTurningOff(const EncryptionSoFar& soFar, bool setsUp)
{
    // A change, not a first set-up, and made under a valid login: the block's own, or one that stands.
    const bool isChange = !setsUp && soFar.isSetUp.value_or(false) && !m_block.has(ENCRYPTION_ZEROIZE) &&
                          !m_block.has(ENCRYPTION_ONE_BUTTON);
    const bool turnsOff = m_block.firstValue(ENCRYPTION) == ATTR_VALUE_ENCRYPTION_ENABLED_FALSE;
    if (!isChange || !turnsOff || !(soFar.isLoggedIn || m_block.has(ENCRYPTION_USER)) || !soFar.holdsLogicalDrives ||
        !soFar.holdsEncryptedLogicalDrive.has_value())
        return true;
    const Core::OperationReturn judged =
        Operations::WriteSetEncryptionMode::judgeDisabling(*soFar.holdsEncryptedLogicalDrive);
    if (judged)
        return true;
    reportEncryptionModeFailed(judged, m_errors);
    return false;
}

bool EncryptionStatements::rehearse(bool& sendsNothing, bool isAfterSent,
                                    const std::optional<std::string>& keptKeyManager, bool isKept,
                                    std::span<const EncryptionSoFar::EarlierStep> earlierSteps,
                                    std::optional<bool> hasEncrypted, bool holdsLogicalDrives)
{
    const Rehearsal::ReasonTest holds = isKept ? &holdsOnAKeptController : &holdsOnAClearedController;
    m_isAfterSent = isAfterSent;
    m_keptKeyManager = keptKeyManager;
    m_isKept = isKept;
    m_holdsLogicalDrives = isKept || holdsLogicalDrives;
    if (isAfterSent && !earlierSteps.empty()) {
        // The earlier blocks' steps first, as they were judged and without their reports: what they leave, where
        // their operations tell it, is what this one finds. Where that is not known, every step is taken to be
        // offered, as after passEarlierSend; where their rehearsal ended, this one is judged as after passEarlierSend.
        // One that reports again, which it did not when it was judged, leaves what follows to the fallback too.
        Rehearsal rehearsal(holds);
        const bool isReplayed = replay(earlierSteps, isKept, m_errors);
        setAcceptEula(m_block.firstValue(ENCRYPTION_ACCEPT_EULA));
        takeLogicalDrives(rehearsal, isKept, hasEncrypted);
        if (isReplayed && !rehearsal.isOver()) {
            const std::size_t earlierErrors = m_errors.errorCount();
            (void)apply(); // what it reports says whether it fails
            sendsNothing = false;
            return m_errors.errorCount() == earlierErrors;
        }
    }
    const std::size_t earlierErrors = m_errors.errorCount();
    Rehearsal rehearsal(holds);
    takeLogicalDrives(rehearsal, isKept, hasEncrypted);
    if (isAfterSent)
        rehearsal.passEarlierSend();
    (void)apply(); // what it reports says whether it fails
    sendsNothing = !rehearsal.isOver() && !rehearsal.hasSent();
    return m_errors.errorCount() == earlierErrors;
}

bool EncryptionStatements::replay(std::span<const EncryptionSoFar::EarlierStep> steps, bool isKept, CError& errors)
{
    CError::Trial silent(errors);
    const std::size_t before = errors.errorCount();
    for (const EncryptionSoFar::EarlierStep& step : steps) {
        if (Rehearsal* const rehearsal = Rehearsal::current())
            takeLogicalDrives(*rehearsal, isKept, step.hasEncrypted);
        setAcceptEula(step.block->firstValue(ENCRYPTION_ACCEPT_EULA));
        EncryptionStatements earlier(*step.block, step.isSetUp, step.isLoggedIn, errors);
        earlier.m_isAfterSent = step.isAfterSent;
        earlier.m_keptKeyManager = step.keptKeyManager;
        earlier.m_isKept = isKept;
        earlier.m_holdsLogicalDrives = isKept || step.holdsLogicalDrives;
        (void)earlier.apply();
    }
    return errors.errorCount() == before;
}

std::function<void(const std::string&)> EncryptionStatements::reporter(const KeyCommand& command)
{
    return [this, &command](const std::string& detail) {
        m_errors.addError(CError::InvalidCommand,
                          std::string(". The ") + command.name + " command has failed. " + detail);
    };
}

bool EncryptionStatements::setKeyCache()
{
    const KeyCacheStatements statements = {
        .enable = m_block.findStatement(ENCRYPTION_LOCAL_KEY_CACHE_ENABLE),
        .retryInterval = m_block.findStatement(ENCRYPTION_LOCAL_KEY_CACHE_RETRY_INTERVAL),
        .retryAttempts = m_block.findStatement(ENCRYPTION_LOCAL_KEY_CACHE_RETRY_ATTEMPTS),
        .authentication = m_block.findStatement(ENCRYPTION_BOOT_PASSWORD_SKIP),
    };
    if (!statements.enable && !statements.retryInterval && !statements.retryAttempts && !statements.authentication)
        return true;
    return setLocalKekCache(m_controller, statements, m_errors);
}

/// The logins whose password the controller has verified before anything was sent, by the statement that gives it,
/// which the run has not made yet.
struct VerifiedLogins : std::set<const CommandType*> {};

bool refuseLoginWithoutPassword(CError& errors)
{
    errors.addError(CError::EncryptionLoginFailed, ", no password supplied.");
    return false;
}

} // namespace

bool applyEncryptionStatements(const Section& block, bool isSetUp, bool isLoggedIn, CError& errors, bool isUnlocked)
{
    const std::size_t earlierErrors = errors.errorCount();
    return EncryptionStatements(block, isSetUp, isLoggedIn, errors, isUnlocked).apply() &&
           errors.errorCount() == earlierErrors;
}

namespace {

struct ActiveProbe {
    FirstSentProbe* current = nullptr;
};

} // namespace

FirstSentProbe::FirstSentProbe() : m_outer(std::exchange(Core::processState<ActiveProbe>().current, this)) {}

FirstSentProbe::~FirstSentProbe()
{
    Core::processState<ActiveProbe>().current = m_outer;
}

FirstSentProbe* FirstSentProbe::current()
{
    return Core::processState<ActiveProbe>().current;
}

bool unlockController(const Section& block, CError& errors)
{
    return EncryptionStatements(block, true, true, errors).unlock();
}

namespace {

/// Rehearses the block's step while the controller's encryption is as the tree shows it, and then, on a controller that
/// -reset clears, judges what acts on its logical drives; takes the block into `soFar`.
bool judgeStep(const Section& block, bool isLoggedIn, bool isCleared, EncryptionSoFar& soFar, CError& errors)
{
    if (!block.has(CONTROLLER))
        return true;
    // The rules of the statements ask the rights of the role that is logged in before the lock for want of the boot
    // password: on a locked controller the table is read first, so that the rehearsal comes to the lock as the run
    // does.
    const bool isRoleTableRead = !block.device() ||
                                 !block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED) ||
                                 answerRoleTable(block);
    // Once an earlier block would send, whether the controller is set up is what the blocks leave, where they tell.
    const bool isSetUp = soFar.isAsItStands
                             ? block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET)
                             : soFar.isSetUp.value_or(false);
    // The acceptance that the block gives, as the run takes it before the step.
    setAcceptEula(block.firstValue(ENCRYPTION_ACCEPT_EULA));
    bool sendsNothing = false;
    const bool isRehearsed = soFar.isAsItStands || soFar.isSetUp;
    const std::span<const EncryptionSoFar::EarlierStep> earlierSteps =
        soFar.isEachStepKnown ? std::span(soFar.earlierSteps) : std::span<const EncryptionSoFar::EarlierStep>();
    // The logical drives that the blocks before make are all that a cleared controller holds.
    const std::optional<bool> hasEncrypted = soFar.makesEncryptedLogicalDrive();
    // What a role logged in by this block or an earlier one may do is what the controller's role table tells, which it
    // gives before any step as the run finds it after the login: the steps that change it forget it again.
    if (isRehearsed && (block.has(ENCRYPTION_USER) || soFar.isLoggedIn))
        answerRoleTable(block);
    if (isRehearsed && !EncryptionStatements(block, isSetUp, isLoggedIn, errors)
                            .rehearse(sendsNothing, !soFar.isAsItStands, soFar.keyManager, !isCleared, earlierSteps,
                                      hasEncrypted, soFar.holdsLogicalDrives))
        return false;
    // Where that table could not be read, what the step sends is not known to come to the lock.
    if (!isRoleTableRead && !sendsNothing) {
        reportUnseen(errors);
        return false;
    }
    if (isRehearsed)
        soFar.earlierSteps.push_back({&block, isSetUp, isLoggedIn, !soFar.isAsItStands, soFar.keyManager, hasEncrypted,
                                      soFar.holdsLogicalDrives});
    else
        soFar.isEachStepKnown = false;
    if (isCleared && !EncryptionStatements(block, isSetUp, true, errors).judgeWithoutLogicalDrives(soFar))
        return false;
    // One that is not cleared keeps its encrypted logical drives, which the rehearsal does not see a change act on, and
    // gains those that an earlier block's automatic configuration makes, which its tree does not show: a return to the
    // factory state is refused while one of them is encrypted.
    if (EncryptionStatements kept(block, isSetUp, true, errors);
        !isCleared && !kept.judgeTurningOff(soFar, kept.setsUpFirst(soFar)))
        return false;
    if (auto* controller = dynamic_cast<Schema::ArrayController*>(block.device().get());
        !isCleared && controller && soFar.holdsEncryptedLogicalDrive == true &&
        !EncryptionStatements(block, isSetUp, true, errors).judgeReturnToFactory(*controller, soFar))
        return false;

    // A step that fails ends the run, so a later block finds what this one has set up or taken back.
    soFar.isAsItStands &= sendsNothing;
    followSetUpAndLogin(block, soFar);
    return true;
}

} // namespace

bool judgeEncryptionWithoutLogicalDrives(const Section& block, bool isLoggedIn, EncryptionSoFar& soFar, CError& errors)
{
    return judgeStep(block, isLoggedIn, true, soFar, errors);
}

bool judgeEncryptionAsItStands(const Section& block, bool isLoggedIn, EncryptionSoFar& soFar, CError& errors)
{
    return judgeStep(block, isLoggedIn, false, soFar, errors);
}

namespace {

struct ActiveLock {
    LockAsEncryptionStepsLeaveIt* current = nullptr;
};

/// Puts the lock that is alive back as read while it lives.
struct LockPutBack {
    LockAsEncryptionStepsLeaveIt* lock = LockAsEncryptionStepsLeaveIt::current();
    LockPutBack()
    {
        if (lock)
            lock->putBack();
    }
    ~LockPutBack()
    {
        if (lock)
            lock->lift();
    }
    LockPutBack(const LockPutBack&) = delete;
    LockPutBack& operator=(const LockPutBack&) = delete;
};

} // namespace

bool answerRoleTable(const Section& block)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(block.device().get());
    return !controller || !controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED) ||
           Encryption(*controller).answerRoleTable();
}

bool judgeAsEncryptionStepsLeaveIt(const Section& block, const EncryptionSoFar& soFar, bool isCleared,
                                   const std::function<void(Schema::ArrayController&)>& judge, CError& errors)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(block.device().get());
    if (!controller || !soFar.isEachStepKnown)
        return false;
    const Rehearsal::ReasonTest holds = isCleared ? &holdsOnAClearedController : &holdsOnAKeptController;
    bool isKnown = false;
    {
        // The steps are rehearsed from the controller as it was read.
        const LockPutBack asRead;
        Rehearsal rehearsal(holds);
        isKnown = EncryptionStatements::replay(soFar.earlierSteps, !isCleared, errors) && !rehearsal.isOver() &&
                  rehearsal.knowsOutcome();
        // The acceptance that the block gives holds while its statements are judged, as in the run.
        setAcceptEula(block.firstValue(ENCRYPTION_ACCEPT_EULA));
        if (isKnown) {
            const Core::SysMod::SendHold hold; // nothing is sent before the clearing
            judge(*controller);
        }
    }
    return isKnown;
}

LockAsEncryptionStepsLeaveIt::LockAsEncryptionStepsLeaveIt(const Section& block, const EncryptionSoFar& soFar,
                                                           bool isCleared, CError& errors)
{
    // The flags that the lock rules read: the lock for want of the boot password, and encryption being on, without
    // which no lockout of its volume creation stands.
    static constexpr const char* kLocks[] = {ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_NAME_ENCRYPTION_ENABLED};
    if (soFar.isAsItStands || !block.device())
        return;
    // The steps are rehearsed on the controller itself, so what was read is taken first.
    std::vector<std::pair<std::string, std::string>> read;
    for (const char* flag : kLocks) {
        if (block.device()->IsAttributeTrue(flag))
            read.emplace_back(flag, block.device()->GetValueFor(flag));
    }
    std::vector<std::pair<std::string, std::string>> lifted;
    m_isKnown = judgeAsEncryptionStepsLeaveIt(
        block, soFar, isCleared,
        [&](Schema::ArrayController& rehearsed) {
            std::ranges::copy_if(read, std::back_inserter(lifted),
                                 [&](const auto& flag) { return rehearsed.IsAttributeFalse(flag.first); });
        },
        errors); // else the lock stays as read
    m_controller = block.device();
    m_lifted = std::move(lifted);
    lift();
    Core::processState<ActiveLock>().current = this;
}

LockAsEncryptionStepsLeaveIt::~LockAsEncryptionStepsLeaveIt()
{
    if (current() == this)
        Core::processState<ActiveLock>().current = nullptr;
    putBack();
}

LockAsEncryptionStepsLeaveIt* LockAsEncryptionStepsLeaveIt::current()
{
    return Core::processState<ActiveLock>().current;
}

void LockAsEncryptionStepsLeaveIt::putBack()
{
    for (const auto& [flag, read] : m_lifted)
        m_controller->SetAttribute(flag, read);
}

void LockAsEncryptionStepsLeaveIt::lift()
{
    for (const auto& [flag, read] : m_lifted)
        m_controller->SetFlag(flag, false);
}

bool judgeLoginAgain(const Section& block, const EncryptionSoFar& soFar, CError& errors)
{
    // The login comes after the return to the factory state and the express set-up, each of which ends the one that
    // stands, and a controller that is not set up is not logged in to.
    const bool logsIn = block.has(CONTROLLER) && block.has(ENCRYPTION_USER) && soFar.isSetUp.value_or(false) &&
                        !block.has(ENCRYPTION_ZEROIZE) && !block.has(ENCRYPTION_ONE_BUTTON);
    if (!logsIn || !(soFar.isLoggedIn || soFar.isExpress.value_or(true)))
        return true;
    if (!block.has(ENCRYPTION_PASSWORD))
        return refuseLoginWithoutPassword(errors);
    // Express mode refuses the login for a reason of its own.
    if (!soFar.isExpress) {
        reportUnseen(errors);
        return false;
    }
    using Operations::WriteSetEncryptionLogin;
    reportLoginRefused(*soFar.isExpress ? WriteSetEncryptionLogin::judgeInExpressMode()
                                        : WriteSetEncryptionLogin::judgeWhileLoggedIn(),
                       errors);
    return false;
}

bool judgeBeforeLogin(const Section& block, const EncryptionSoFar& soFar, CError& errors)
{
    if (!block.has(CONTROLLER) || block.has(ENCRYPTION_ZEROIZE) || block.has(ENCRYPTION_ONE_BUTTON))
        return true;
    const bool isSetUp = soFar.isAsItStands
                             ? block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET)
                             : soFar.isSetUp.value_or(false);
    const std::optional<std::string> kept =
        soFar.isAsItStands ? block.device()->GetValueFor(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED)
                           : soFar.keyManager;
    return !isSetUp || !kept || EncryptionStatements(block, true, false, errors).checkKeptKeyManager(*kept);
}

void followSetUpAndLogin(const Section& block, EncryptionSoFar& soFar)
{
    if (!block.has(CONTROLLER))
        return;
    const bool wasSetUp = soFar.isSetUp.value_or(false) && !block.has(ENCRYPTION_ZEROIZE);
    if (block.has(ENCRYPTION_ONE_BUTTON) || block.has(ENCRYPTION))
        soFar.isSetUp = true;
    else if (block.has(ENCRYPTION_ZEROIZE))
        soFar.isSetUp = false;

    if (block.has(ENCRYPTION_ZEROIZE))
        soFar.isExpress = false;
    if (block.has(ENCRYPTION_ONE_BUTTON))
        soFar.isExpress = true;
    // An express set-up takes the local key manager, and a first set-up the one that it names.
    if (block.has(ENCRYPTION_ONE_BUTTON))
        soFar.keyManager = ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;
    else if (block.has(ENCRYPTION) && !wasSetUp)
        soFar.keyManager = block.firstValue(ENCRYPTION_KEY_MANAGER_MODE);
    else if (block.has(ENCRYPTION_ZEROIZE))
        soFar.keyManager.reset();
    // A first set-up leaves its crypto officer logged in; an express set-up logs out whoever was logged in.
    if (block.has(ENCRYPTION_ONE_BUTTON))
        soFar.isLoggedIn = false;
    else if (!wasSetUp)
        soFar.isLoggedIn = block.has(ENCRYPTION);
    else
        soFar.isLoggedIn = (soFar.isLoggedIn && !block.has(ENCRYPTION_ZEROIZE)) || block.has(ENCRYPTION_USER);
}

bool verifyLogin(const Section& block, CError& errors)
{
    if (!block.has(ENCRYPTION_USER))
        return true;
    if (!block.has(ENCRYPTION_PASSWORD))
        return refuseLoginWithoutPassword(errors);
    Core::Device& controller = *block.device();
    // A login that the controller has granted in this run, as the trial makes them, has had its password verified.
    if (auto* array = dynamic_cast<Schema::ArrayController*>(&controller); array && Encryption(*array).isLoggedIn())
        return true;
    const std::optional<std::string> status =
        controller.HasAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS)
            ? std::optional(controller.GetValueFor(ATTR_NAME_ENCRYPTION_LOGIN_STATUS))
            : std::nullopt;
    bool isTaken = false;
    {
        const Encryption::KeptLogin kept(controller);
        isTaken = encryptionLogin(block.device(), block.firstValue(ENCRYPTION_USER),
                                  block.firstValue(ENCRYPTION_PASSWORD), errors);
    }
    if (status)
        controller.SetAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, std::string_view(*status));
    else
        controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
    if (isTaken)
        Core::processState<VerifiedLogins>().insert(block.findStatement(ENCRYPTION_PASSWORD));
    return isTaken;
}

bool logIn(const Section& block, CError& errors)
{
    if (!block.has(ENCRYPTION_USER))
        return true;
    if (!block.has(ENCRYPTION_PASSWORD))
        return refuseLoginWithoutPassword(errors);
    // A login that the controller has verified already is not asked of it again.
    const bool isVerified =
        !Rehearsal::current() && Core::processState<VerifiedLogins>().erase(block.findStatement(ENCRYPTION_PASSWORD));
    const auto login = isVerified ? &takeVerifiedLogin : &encryptionLogin;
    return login(block.device(), block.firstValue(ENCRYPTION_USER), block.firstValue(ENCRYPTION_PASSWORD), errors) &&
           (Rehearsal::current() || rediscover(block.device(), errors));
}
