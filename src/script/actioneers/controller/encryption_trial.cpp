#include "script/actioneers/controller/encryption_trial.h"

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
#include "script/actioneers/controller/encryption_statements.h"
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

} // namespace

void EncryptionStatements::takeLogicalDrives(Rehearsal& rehearsal, bool isKept, std::optional<bool> hasEncrypted)
{
    if (!isKept)
        rehearsal.takeLogicalDrivesAsCleared(hasEncrypted);
    else if (hasEncrypted == true)
        rehearsal.takeGainedEncryptedLogicalDrives();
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
    // What follows comes after the unlocking by the boot password, where the judgement ends there.
    if (const UnlockStop* stop = UnlockStop::currentFor(m_block); stop && stop->isReached)
        return true;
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

namespace {

/// Rehearses the block's step while the controller's encryption is as the tree shows it, and then, on a controller that
/// -reset clears, judges what acts on its logical drives; takes the block into `soFar`.
bool judgeStepInOrder(const Section& block, bool isLoggedIn, bool isCleared, EncryptionSoFar& soFar, CError& errors)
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

/// Whether the judgement of the block's step, as judgeStepInOrder makes it, comes to its unlocking by the boot password
/// with nothing refused before it and the controller locked there. Reports nothing, and leaves `soFar` as it was.
bool comesToBootPassword(const Section& block, bool isLoggedIn, bool isCleared, const EncryptionSoFar& soFar,
                         CError& errors)
{
    EncryptionSoFar ahead = soFar;
    const CError::Trial unreported(errors);
    const std::size_t earlierErrors = errors.errorCount();
    const UnlockStop stop(block);
    return judgeStepInOrder(block, isLoggedIn, isCleared, ahead, errors) && errors.errorCount() == earlierErrors &&
           stop.isReached;
}

bool judgeStep(const Section& block, bool isLoggedIn, bool isCleared, EncryptionSoFar& soFar, CError& errors)
{
    // The boot password is given where the judgement comes to it, and the rest judged on the controller as it leaves
    // it; where the controller does not take it, the trial ends there, as the run does.
    BootPasswordsWhereJudged* const given = BootPasswordsWhereJudged::current();
    if (given && block.has(CONTROLLER) && given->take(block) &&
        comesToBootPassword(block, isLoggedIn, isCleared, soFar, errors) && !given->give(block))
        return false;
    return judgeStepInOrder(block, isLoggedIn, isCleared, soFar, errors);
}

struct ActiveBootPasswords {
    BootPasswordsWhereJudged* current = nullptr;
};

struct ActiveUnlockStop {
    UnlockStop* innermost = nullptr;
};

} // namespace

BootPasswordsWhereJudged::BootPasswordsWhereJudged(std::vector<const Section*> blocks, Give give)
    : m_blocks(std::move(blocks)), m_give(std::move(give))
{
    Core::processState<ActiveBootPasswords>().current = this;
}

BootPasswordsWhereJudged::~BootPasswordsWhereJudged()
{
    Core::processState<ActiveBootPasswords>().current = nullptr;
}

BootPasswordsWhereJudged* BootPasswordsWhereJudged::current()
{
    return Core::processState<ActiveBootPasswords>().current;
}

bool BootPasswordsWhereJudged::take(const Section& block)
{
    return std::erase(m_blocks, &block) != 0;
}

UnlockStop::UnlockStop(const Section& stopped)
    : block(&stopped), outer(std::exchange(Core::processState<ActiveUnlockStop>().innermost, this))
{}

UnlockStop::~UnlockStop()
{
    Core::processState<ActiveUnlockStop>().innermost = outer;
}

UnlockStop* UnlockStop::currentFor(const Section& stopped)
{
    for (UnlockStop* stop = Core::processState<ActiveUnlockStop>().innermost; stop; stop = stop->outer) {
        if (stop->block == &stopped)
            return stop;
    }
    return nullptr;
}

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
