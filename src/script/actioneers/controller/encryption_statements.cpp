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
#include "script/actioneers/controller/encryption_step.h"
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

using enum CommandType::eCommand;

namespace {

/// The boot passwords that the controller has taken in this run, by the statement that gives it.
struct GivenBootPasswords : std::set<const CommandType*> {};

/// The logins whose password the controller has verified before anything was sent, by the statement that gives it,
/// which the run has not made yet.
struct VerifiedLogins : std::set<const CommandType*> {};

} // namespace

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
    if (!setMode(settings) || !reread())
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
        return setMode(settings);
    });
}

bool EncryptionStatements::setMode(const EncryptionSettings& settings)
{
    // The mode operation that the controller does not offer is reported and passed over, so that the statements after
    // it that the controller takes are still carried out. But a controller that waits for its boot password refuses
    // the change for want of it: there the refusal counts as a failure, and the boot password after it in the step is
    // not given, as after any change that failed.
    const bool isLocked = m_controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED);
    const std::size_t earlierErrors = m_errors.errorCount();
    return setEncryptionMode(m_controller, settings, m_errors) && (!isLocked || m_errors.errorCount() == earlierErrors);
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

bool EncryptionStatements::unlock()
{
    // One that -reset has given before its clearing is not given again, nor rehearsed as if it were still to give.
    const CommandType* statement = m_block.findStatement(kUnlock.kind);
    if (m_isUnlocked || !statement || Core::processState<GivenBootPasswords>().contains(statement))
        return true;
    if (!carryOut(kUnlock.kind, [&](auto&) { return send(kUnlock); }))
        return false;
    if (UnlockStop* stop = UnlockStop::currentFor(m_block)) {
        const Rehearsal* rehearsal = Rehearsal::current();
        stop->isReached = rehearsal && !rehearsal->isOver() && rehearsal->knowsOutcome();
        return false; // nothing after it is judged
    }
    if (!Rehearsal::current())
        Core::processState<GivenBootPasswords>().insert(statement);
    return true;
}

bool EncryptionStatements::unlockAhead()
{
    if (unlock())
        return true;
    // The step sets the key cache whatever the statements before it did, so where the controller does not take the
    // boot password, that follows before the run ends, as in the step.
    (void)setKeyCache(); // it reports its own errors, and the run ends with the unlocking's either way
    return false;
}

bool EncryptionStatements::send(const KeyCommand& command)
{
    const CommandType* statement = m_block.findStatement(command.kind);
    if (!statement)
        return true;
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(command.kind == kUnlock.kind ? FirstSentProbe::First::Unlock : FirstSentProbe::First::Other);
    return runOperation(m_controller, command.operation, command.argument, statement->m_text, statement, m_errors,
                        reporter(command));
}

bool EncryptionStatements::setUserPassword()
{
    return setPassword(ENCRYPTION_USER_PASSWORD_SET, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER);
}

bool EncryptionStatements::checkKeptKeyManager(const std::string& kept)
{
    return checkKeyManager(kept, ". It is chosen as encryption is set up: to change it, clear encryption and set "
                                 "it up again.");
}

std::function<void(const std::string&)> EncryptionStatements::reporter(const KeyCommand& command)
{
    return [this, &command](const std::string& detail) {
        m_errors.addError(CError::InvalidCommand,
                          followedByDetail(std::string(". The ") + command.name + " command has failed. ", detail));
    };
}

bool EncryptionStatements::setKeyCache()
{
    if (const UnlockStop* stop = UnlockStop::currentFor(m_block); stop && stop->isReached)
        return true;
    const KeyCacheStatements statements = {
        .enable = m_block.findStatement(ENCRYPTION_LOCAL_KEY_CACHE_ENABLE),
        .retryInterval = m_block.findStatement(ENCRYPTION_LOCAL_KEY_CACHE_RETRY_INTERVAL),
        .retryAttempts = m_block.findStatement(ENCRYPTION_LOCAL_KEY_CACHE_RETRY_ATTEMPTS),
        .authentication = m_block.findStatement(ENCRYPTION_BOOT_PASSWORD_SKIP),
    };
    if (!statements.enable && !statements.retryInterval && !statements.retryAttempts && !statements.authentication)
        return true;
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(FirstSentProbe::First::Other);
    return setLocalKekCache(m_controller, statements, m_errors);
}

bool refuseLoginWithoutPassword(CError& errors)
{
    errors.addError(CError::EncryptionLoginFailed, ", no password supplied.");
    return false;
}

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
    return EncryptionStatements(block, true, true, errors).unlockAhead();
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
