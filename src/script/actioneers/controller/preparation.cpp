#include "script/actioneers/controller/preparation.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/modes/controller_mode.h"
#include "operations/config/modes/hba_mode.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "script/actioneers/controller/clearing.h"
#include "script/actioneers/controller/encryption_statements.h"
#include "script/actioneers/controller/firmware.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/reconfigure/spares_kept.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/language/script.h"
#include "script/support/device_attributes.h"
#include "script/support/steps/encryption_steps.h"
#include "script/support/steps/setting_steps.h"
#include "script/support/steps/step.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

/// A setting that only some controllers have, and that is worth no more than a warning.
struct OptionalMode {
    CommandType::eCommand kind;
    const char* name;
    const char* supportFlag;
    const char* operation;
    const char* argument;
};

constexpr OptionalMode kRightPhys = {RIGHT_PHYS, "RIGHTPHYS", ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
                                     OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS, ATTR_NAME_RIGHT_PHYS_ENABLED};
constexpr OptionalMode kPowerMode = {POWER_MODE, "PowerMode", ATTR_NAME_POWER_MODE_SUPPORTED,
                                     OPERATION_WRITE_SET_POWER_MODE, ATTR_NAME_POWER_MODE};

void warnOfMode(const OptionalMode& mode, const CommandType& statement, const char* what, CError& errors)
{
    errors.addLineWarning(CError::InvalidCommand, statement.m_line, std::string(". The ") + mode.name + what);
}

/// The statement of the mode where the block has one that the controller does not support, which it warns of.
const CommandType* findUnsupportedMode(const OptionalMode& mode, const Section& block, CError& errors)
{
    const CommandType* statement = block.findStatement(mode.kind);
    if (!statement || block.device()->IsAttributeTrue(mode.supportFlag))
        return nullptr;
    warnOfMode(mode, *statement, " command is not supported.", errors);
    return statement;
}

/// Whether the controller has been changed.
bool applyMode(const OptionalMode& mode, const Section& block, CError& errors)
{
    const CommandType* statement = block.findStatement(mode.kind);
    if (!statement || findUnsupportedMode(mode, block, errors))
        return false;
    return runOperation(block.device(), mode.operation, mode.argument, statement->m_text, statement, errors,
                        [&](const std::string&) { warnOfMode(mode, *statement, " command has failed.", errors); });
}

bool clear(const Section& block, CError& errors)
{
    // Probed only for -reset, whose clearing leaves the block's own clearing of the configuration nothing to clear.
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return !block.has(CLEAR_DRIVE_CONFIG) || probe->stop(FirstSentProbe::First::Other);
    return clearConfiguration(block.device(), block.findStatement(CLEAR_CONFIG), errors) &&
           (!block.has(CLEAR_DRIVE_CONFIG) ||
            clearDriveConfiguration(block.device(), block.firstValue(CLEAR_DRIVE_CONFIG), errors));
}

bool applyModes(const Section& block, CError& errors)
{
    if (FirstSentProbe* probe = FirstSentProbe::current())
        return probe->stop(FirstSentProbe::First::Other);
    const Core::DevicePtr& controller = block.device();

    // Both report their failures, and both take effect only with the next boot, so nothing here depends on them.
    if (block.has(HBA_MODE))
        (void)setHbaMode(controller, block.firstValue(HBA_MODE), errors);
    if (block.has(FLASH_FIRMWARE))
        flashFirmware(controller, *block.findStatement(FLASH_FIRMWARE), errors);

    const CommandType* spareMode = block.findStatement(PREDICTIVE_SPARE_ACTIVATION);
    // Without predictive activation, the controller takes the spares of an array that holds RAID 0 alone.
    std::vector<KeptSpares> kept;
    if (spareMode) {
        for (const auto& array : Core::children<Schema::Array>(controller))
            kept.emplace_back(array);
    }
    const bool hasSpareMode = setSpareMode(controller, spareMode, errors);
    // The spare mode rewrites the spares of every array. As readsControllerAfterModes tells.
    if (spareMode && hasSpareMode && !rediscover(controller, errors))
        return false;
    for (const KeptSpares& spares : kept)
        spares.warnOfTaken(controller, errors);
    if (applyMode(kRightPhys, block, errors) && !rediscover(controller, errors))
        return false;
    applyMode(kPowerMode, block, errors);
    return hasSpareMode;
}

void warnOfRekey(const Section& block, const Command& script, CError& errors)
{
    if (script.action() == OptionWord::kConfigure && block.has(ENCRYPTION_REKEY_CONTROLLER))
        errors.addWarning(CError::NotAvailableInConfigure);
}

/// The step after its warning and the acceptance, in its order: the clearings, the encryption statements, the modes.
bool prepare(const Section& block, const SentBeforeClearing& sent, CError& errors)
{
    const bool isSetUp = block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET);
    return clear(block, errors) &&
           applyEncryptionStatements(block, isSetUp, sent.isLoggedIn, errors, sent.isUnlocked) &&
           applyModes(block, errors);
}

/// What the block's step sends first, once -reset has cleared the controller, where `sent` has been sent before.
FirstSentProbe::First firstSentAfterClearing(const Section& block, const SentBeforeClearing& sent)
{
    if (!block.has(CONTROLLER))
        return FirstSentProbe::First::Nothing;
    CError unreported("");
    const CError::Trial takenBack(unreported); // nothing is reported, so nothing is written
    const FirstSentProbe probe;
    (void)prepare(block, sent, unreported);
    return probe.first();
}

} // namespace

bool configureEncryption(const Section& block, const Command& script, CError& errors, const SentBeforeClearing& sent)
{
    // The block's own clearing, like that of -reset, comes after the login and the unlocking where nothing else of the
    // step comes before them: a password that the controller does not take then costs no logical drive.
    const bool nothingSentYet = !sent.isLoggedIn && !sent.isUnlocked;
    const bool logsInFirst = nothingSentYet && logsInBeforeItsOwnClearing(block);
    const bool unlocksBefore = nothingSentYet && unlocksBeforeItsOwnClearing(block);
    // Where resetForBlock has sent something, it has given the warning before; so does the login made first.
    if (nothingSentYet && !logsInFirst)
        warnOfRekey(block, script, errors);

    // An acceptance holds for its own block only.
    setAcceptEula(block.firstValue(ENCRYPTION_ACCEPT_EULA));
    if (!block.has(CONTROLLER))
        return true;
    if ((logsInFirst && !logInBeforeClearing(block, script, true, errors)) ||
        (unlocksBefore && !unlockController(block, errors)))
        return false;
    return prepare(
        block, {.isLoggedIn = sent.isLoggedIn || logsInFirst, .isUnlocked = sent.isUnlocked || unlocksBefore}, errors);
}

bool clearsByStatement(const Section& block)
{
    return block.has(CONTROLLER) && clearsConfiguration(block.firstValue(CLEAR_CONFIG));
}

bool logsInBeforeClearing(const Section& block)
{
    // Only a controller that is set up is logged in to, and the step may send or refuse other statements before the
    // login, each of which could end the run before it.
    return block.has(ENCRYPTION_USER) && firstSentAfterClearing(block, {}) == FirstSentProbe::First::Login;
}

namespace {

/// Whether the block's own clearing is sent: a clearing that the controller refuses before it sends anything keeps its
/// own error, which the step gives first.
bool sendsItsOwnClearing(const Section& block)
{
    return clearsByStatement(block) && !refusesClearingUnsent(block.device(), block.firstValue(CLEAR_CONFIG));
}

} // namespace

bool logsInBeforeItsOwnClearing(const Section& block)
{
    return logsInBeforeClearing(block) && sendsItsOwnClearing(block);
}

bool unlocksBeforeItsOwnClearing(const Section& block)
{
    return unlocksFirst(block) && sendsItsOwnClearing(block);
}

bool unlocksBeforeClearing(const Section& block)
{
    // Only the controller can tell whether it takes the boot password, and it is the same password wherever the step
    // gives it: the trial has judged what comes before it on the locked controller, as the run finds it, and that the
    // lock still stands where it comes.
    return block.has(CONTROLLER) && block.has(BOOT_PASSWORD_UNLOCK) &&
           block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED);
}

bool unlocksFirst(const Section& block)
{
    // What the step sends or refuses before the unlocking is judged on the locked controller; but for the login that
    // resetForBlock makes first, the unlocking must be the first.
    return unlocksBeforeClearing(block) &&
           firstSentAfterClearing(block, {.isLoggedIn = logsInBeforeClearing(block)}) == FirstSentProbe::First::Unlock;
}

bool resetForBlock(const Section& block, const Command& script, SentBeforeClearing& sent, CError& errors,
                   bool isLoginMade, bool isUnlockMade)
{
    // The unlocking changes nothing on the drives, and the clearing does not need the controller locked, so it comes
    // first: a boot password that the controller does not take then costs no logical drive. It comes after the login,
    // as in the step.
    const bool logsInFirst = logsInBeforeClearing(block);
    sent = {.isLoggedIn = logsInFirst, .isUnlocked = unlocksBeforeClearing(block)};
    if (logsInFirst && !isLoginMade && !logInBeforeClearing(block, script, true, errors))
        return false;
    if (sent.isUnlocked && !logsInFirst)
        warnOfRekey(block, script, errors);
    return (!sent.isUnlocked || isUnlockMade || unlockController(block, errors)) &&
           resetConfiguration(block.device(), errors);
}

bool unlockBeforeClearing(const Section& block, const Command& script, CError& errors)
{
    // The warning comes before the unlocking, as in the step; where the controller takes the boot password, the
    // judgement of the block that follows gives it.
    CError::Trial warning(errors);
    warnOfRekey(block, script, errors);
    if (unlockController(block, errors))
        return true;
    warning.keep();
    return false;
}

bool logInBeforeClearing(const Section& block, const Command& script, bool isCleared, CError& errors, bool unlocks)
{
    // What the login lets the block do is judged once it is made, as the run would find it after the clearing.
    warnOfRekey(block, script, errors);
    EncryptionSoFar soFar = {.isSetUp =
                                 block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                             .isEncrypting = block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED)};
    // One that is not cleared keeps its logical drives, encrypted or not, as the judgement before the login found them.
    if (!isCleared) {
        soFar.holdsLogicalDrives = Operations::showsLogicalDrives(*block.device());
        if (Operations::hasEncryptedLogicalDrive(*block.device()))
            soFar.holdsEncryptedLogicalDrive = true;
    }
    return judgeBeforeLogin(block, soFar, errors) && logIn(block, errors) &&
           (!unlocks || unlockController(block, errors)) &&
           (isCleared ? judgeEncryptionWithoutLogicalDrives(block, true, soFar, errors)
                      : judgeEncryptionAsItStands(block, true, soFar, errors));
}

bool judgePreparationWhenCleared(const Section& block, const Command& script, PreparationSoFar& soFar,
                                 HbaModeOutcome& hbaMode, CError& errors)
{
    hbaMode = {};
    if (!block.has(CONTROLLER))
        return true;
    const bool isFirstBlock = std::exchange(soFar.isFirstBlock, false);
    if (isFirstBlock) {
        soFar.encryption.isSetUp = block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET);
        soFar.encryption.isEncrypting = block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
        soFar.encryption.isExpress = oneButtonModeOf(*block.device());
        if (*soFar.encryption.isSetUp)
            soFar.encryption.keyManager = block.device()->GetValueFor(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
    }
    // The block's own clearing comes first: it leaves no logical drive, or it ends the run.
    if (clearsConfiguration(block.firstValue(CLEAR_CONFIG)))
        soFar.holdsLogicalDrives = false;
    soFar.encryption.holdsLogicalDrives = soFar.holdsLogicalDrives;
    // A controller that is not cleared keeps its logical drives and its encryption as the tree shows them, and its
    // statements are judged on those. The login that resetForBlock makes first comes before what it lets the block do,
    // and so it judges that itself; what the block leaves of the encryption is then not known here. Only an earlier
    // block of this run leaves a login standing, and that holds whether the controller is cleared or not.
    const bool isLoggedInFirst = ((soFar.isCleared && soFar.isClearedByReset) || soFar.isLoggedInByTrial) &&
                                 isFirstBlock && logsInBeforeClearing(block);
    if (!isLoggedInFirst)
        warnOfRekey(block, script, errors);
    if (!isFirstBlock &&
        (!judgeBeforeLogin(block, soFar.encryption, errors) || !judgeLoginAgain(block, soFar.encryption, errors)))
        return false;
    // The run makes that login as it comes to the controller, after the controllers before it are cleared and rebuilt.
    // Until the trial has made it, what it lets the block do is judged with the login taken to be granted, and a
    // refusal then has the trial make the login, which gives its own error where the controller does not take it.
    if (isLoggedInFirst && soFar.isLoginJudged) {
        // The login is made, and the rest of the step was judged after it.
        soFar.encryption.earlierSteps.push_back(
            {.block = &block,
             .isSetUp = block.device()->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
             .isLoggedIn = true,
             .hasEncrypted = soFar.encryption.makesEncryptedLogicalDrive()});
        soFar.encryption.isAsItStands = false;
        followSetUpAndLogin(block, soFar.encryption);
    } else if (!(soFar.isCleared ? judgeEncryptionWithoutLogicalDrives(block, false, soFar.encryption, errors)
                                 : judgeEncryptionAsItStands(block, false, soFar.encryption, errors))) {
        return false;
    }

    // Both judge the encryption state, which the block's own encryption statements may change before them. The run
    // reports their failures and goes on, and so does the trial, whose errors refuse the -reset all the same.
    auto* controller = dynamic_cast<Schema::ArrayController*>(block.device().get());
    std::optional<bool>& isEncrypting = soFar.encryption.isEncrypting;
    isEncrypting = isEncrypting ? encryptsAfter(block, *isEncrypting) : std::nullopt;
    if (const CommandType* statement = block.findStatement(HBA_MODE); statement && controller) {
        // Where the statements do not tell, as after an express set-up, the operations that they send may.
        std::optional<bool> encrypts = isEncrypting;
        if (!encrypts)
            (void)judgeAsEncryptionStepsLeaveIt(
                block, soFar.encryption, soFar.isCleared,
                [&](Schema::ArrayController& rehearsed) {
                    encrypts = rehearsed.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
                },
                errors); // else left to the run
        if (encrypts) {
            hbaMode.isRefused = !judgeHbaMode(
                Operations::WriteSetHBAMode::judgeController(*controller, *encrypts, soFar.holdsLogicalDrives), errors);
            hbaMode.isSet = !hbaMode.isRefused && statement->m_text == ATTR_VALUE_HBA_MODE_ENABLED_TRUE;
        }
    }
    // A return to the factory state unlocks it too.
    soFar.locksFirmware |= block.has(FIRMWARE_LOCK) || block.has(ENCRYPTION_ZEROIZE);
    const bool mayBeUnlocked = soFar.locksFirmware || !isEncrypting.has_value();
    if (const CommandType* firmware = block.findStatement(FLASH_FIRMWARE))
        (void)judgeFirmwareFlash(block.device(), *firmware, mayBeUnlocked, errors); // reported, and goes on
    return true;
}

bool judgeModesWhenCleared(const Section& block, CError& errors)
{
    const bool takesSpareActivation = judgeSpareActivation(block, errors);
    // Whether the controller has these modes at all does not turn on what it holds; whether a write of one fails does.
    if (block.has(CONTROLLER)) {
        (void)findUnsupportedMode(kRightPhys, block, errors);
        (void)findUnsupportedMode(kPowerMode, block, errors);
    }
    return takesSpareActivation;
}

std::optional<bool> encryptsAfter(const Section& block, bool wasEncrypting)
{
    if (!block.has(CONTROLLER))
        return wasEncrypting;
    if (block.has(ENCRYPTION_ONE_BUTTON))
        return std::nullopt;
    // A first set-up or a change: either is made, or the step fails and the run ends with it.
    if (block.has(ENCRYPTION))
        return block.firstValue(ENCRYPTION) == ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;
    return wasEncrypting && !block.has(ENCRYPTION_ZEROIZE);
}

bool encodesLogicalDrives(const Section& block)
{
    return block.has(CONTROLLER) && block.firstValue(ENCRYPTION_ONE_BUTTON) == OptionWord::kEnableAndEncode;
}

bool readsControllerAfterModes(const Section& block)
{
    return block.has(PREDICTIVE_SPARE_ACTIVATION) ||
           (block.has(RIGHT_PHYS) && block.device()->IsAttributeTrue(kRightPhys.supportFlag));
}

bool restoreRightPhys(const Section& block, CError& errors)
{
    const Core::DevicePtr& controller = block.device();
    return !controller->IsAttributeTrue(kRightPhys.supportFlag) || showsNoLogicalDrives(controller) ||
           !applyMode(kRightPhys, block, errors) || reread(controller, errors);
}
