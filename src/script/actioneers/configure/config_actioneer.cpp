#include "script/actioneers/configure/config_actioneer.h"

#include "core/change_record.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/left_undone.h"
#include "operations/config/logical_drive/create_logical_drive.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/spares/manage_spares.h"
#include "operations/encryption/drives/volatile_key_action.h"
#include "operations/encryption/drives/volatile_options.h"
#include "operations/encryption/shared/controller_checks.h"
#include "os/senders.h"
#include "schema/array/logical_drive.h"
#include "script/actioneers/configure/cleared_controller.h"
#include "script/actioneers/configure/logical_drive_creation.h"
#include "script/actioneers/configure/logical_drive_section.h"
#include "script/actioneers/controller/clearing.h"
#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/steps/array_steps.h"
#include "script/actioneers/steps/logical_drive_steps.h"
#include "script/actioneers/steps/spare_selection.h"
#include "script/actioneers/steps/spare_steps.h"
#include "script/language/keyword_table.h"
#include "script/model/controller.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/steps/setting_steps.h"

#include <algorithm>
#include <map>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

std::string requestedArray(const std::string& id)
{
    return ", requested Array ID: " + id;
}

ArrayRequest arrayRequestOf(const Section& section)
{
    return {.isCaching = section.has(CACHING_ARRAY),
            .driveList = section.lastValue(DRIVE),
            .driveType = section.lastValue(DRIVETYPE),
            .spareList = section.lastValue(ONLINE_SPARE),
            .spareMode = section.lastValue(ONLINE_SPARE_MODE)};
}

enum class ArrayChoice { Existing, New, None };

/// What an array section's ARRAY statement asks for, where `exists` tells whether the controller has an array of that
/// label and its arrays end below `nextArrayNumber`. None after a report.
ArrayChoice chooseArray(const std::string& id, bool exists, const ArrayRequest& request, int nextArrayNumber,
                        CError& errors)
{
    if (id.empty()) {
        errors.addError(CError::ArrayNotSpecified);
        return ArrayChoice::None;
    }
    if (exists) {
        if (request.driveList.empty() && request.spareList.empty())
            return ArrayChoice::Existing;
        errors.addError(CError::ArrayIdExists, requestedArray(id));
        return ArrayChoice::None;
    }

    if (asksForNewArray(id, nextArrayNumber))
        return ArrayChoice::New;
    if (arrayIdToIndex(id) < 0)
        errors.addError(CError::InvalidArray, requestedArray("\"" + id + "\" is invalid."));
    else
        errors.addError(CError::ArrayIdNotNext, requestedArray(id));
    return ArrayChoice::None;
}

/// An ARRAYR0 section makes many arrays, so it cannot hold a statement that needs the one array of its section.
bool checkRaid0Sections(const Sections& sections, CError& errors)
{
    bool isSound = true;
    for (const Section& section : sections) {
        if (!section.has(ARRAYR0))
            continue;
        for (const CommandType* statement : section.statements) {
            if (statement->m_type == SSDFENDREL || statement->m_section == CommandType::LOGICAL_DRIVE_TYPE) {
                reportMisplaced(*statement, errors);
                isSound = false;
            }
        }
    }
    return isSound;
}

bool isPredictiveActivation(const CommandType* statement)
{
    return statement && statement->m_text == ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD;
}

/// Only with predictive activation can a RAID 0 array have spares, so it must be in force before any is built.
void requestPredictiveActivation(const Section& block)
{
    const CommandType* statement = block.findStatement(PREDICTIVE_SPARE_ACTIVATION);
    if (!isPredictiveActivation(statement))
        return;

    // The mode is set again after each array, and a refusal or a failure is reported there.
    const Core::DevicePtr& controller = block.device();
    if (controller->HasOperation(OPERATION_WRITE_SET_SPARE_MODE))
        (void)Core::performByName(*controller, OPERATION_WRITE_SET_SPARE_MODE,
                                  {{ATTR_NAME_SPARE_MODE, statement->m_text}});
}

/// The controller's encryption once the block's encryption step has run, of what it was before: a login that the block
/// makes succeeds or ends the run first, and so does a mode that it sets. A first set-up too is made whole or ends the
/// run, and leaves its crypto officer logged in; on a controller that an earlier block of the run set up, the same
/// statements are a change, made under the login that the set-up left. Whether it is set up is what the earlier blocks
/// leave, not what the tree shows. A return to the factory state, which comes first, succeeds or ends the run too, and
/// leaves encryption as a factory controller has it, with nobody logged in. An express set-up leaves what the view
/// cannot tell.
std::optional<PlaintextState> plaintextStateAfter(const Section& block, std::optional<PlaintextState> state)
{
    if (state && block.has(CONTROLLER) && block.has(ENCRYPTION_ZEROIZE))
        state = PlaintextState{.isSupported = state->isSupported};
    if (!state || !block.has(CONTROLLER) || (!state->isSetUp && !block.has(ENCRYPTION)))
        return !block.has(ENCRYPTION) && !block.has(ENCRYPTION_ONE_BUTTON) ? state : std::nullopt;
    if (block.has(ENCRYPTION_ONE_BUTTON))
        return std::nullopt;

    state->isLoggedIn |= block.has(ENCRYPTION_USER) || !state->isSetUp;
    state->isSetUp = true;
    state->isEnabled = encryptsAfter(block, state->isEnabled).value_or(false);
    if (block.has(ENCRYPTION_ALLOW_PLAINTEXT))
        state->allowsPlaintext =
            block.firstValue(ENCRYPTION_ALLOW_PLAINTEXT) == ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE;
    return state;
}

} // namespace

void CConfigActioneer::run()
{
    // The clearing cannot be taken back, so a script that cannot be built after it, or that left out what it clears,
    // must not get so far.
    if (m_reset && (!checkLeavesNothingOut() || !judgeBeforeClearing([this] { return checkBuildsWhenCleared(); }) ||
                    !checkClearsNothingUnseen() || !verifyLaterLogins()))
        return;
    // A block's own clearing is judged as that of -reset, before anything is sent where nothing comes before it on its
    // controller, and else once the blocks before it have run (judgeClearingNow).
    if (const JudgedFrom judged = clearingsJudgedFirst();
        !judged.empty() && !judgeBeforeClearing([&] { return checkBuildsWhenCleared(&judged); }))
        return;
    // As before that of -reset, a password that a login after the clearing gives is tried before it.
    if (!m_reset && !verifyLaterLogins())
        return;
    forEachController(Context::Controller, [this](const workPair& block) { return configureController(block); });
}

/// The trial reports what the run would report up to its first error, and is taken back where there is none.
bool CConfigActioneer::checkBuildsWhenCleared(const JudgedFrom* from)
{
    CError::Trial trial(m_error);
    const std::size_t earlierErrors = m_error.errorCount();
    std::map<const Controller*, ClearedController> cleared;
    std::map<const Controller*, PreparationSoFar> prepared;
    const bool allBlocks = std::ranges::all_of(m_workPairs, [&](const workPair& block) {
        if (!isJudgedFrom(from, block))
            return true;
        m_error.setControllerContext(block.controller->m_locationText, block.controller->m_name);
        const bool isFirstOfController = !prepared.contains(block.controller);
        PreparationSoFar& soFar = prepared[block.controller];
        soFar.isClearedByReset = from == nullptr;
        if (!logInDuringTrial(block, isFirstOfController, soFar))
            return false;
        // A later block for the same controller builds on what the earlier ones have made.
        if (!checkBuildsOn(cleared.try_emplace(block.controller, block.device()).first->second, soFar, block))
            return false;
        // The return to the factory state, which succeeds or ends the run, ends the logins on every controller.
        if (block.has(CONTROLLER) && block.has(ENCRYPTION_ZEROIZE)) {
            for (auto& [controller, other] : prepared)
                other.encryption.isLoggedIn &= controller == block.controller;
            for (auto& [controller, view] : cleared) {
                if (controller != block.controller)
                    view.endLogin();
            }
        }
        return true;
    });
    // An error that the run goes on after fails it all the same, and the later blocks have reported theirs too.
    const bool builds = allBlocks && m_error.errorCount() == earlierErrors;
    if (!builds && !m_error.hasErrors())
        m_error.addError(CError::CommandFailed); // as the run ends where a step fails without a report
    m_error.setControllerContext("", "");
    if (!builds)
        trial.keep();
    return builds;
}

bool CConfigActioneer::checkBuildsOn(ClearedController& controller, PreparationSoFar& prepared, const workPair& block)
{
    // A later block finds the logical drives that the earlier ones make, unless its own clearing, which comes first,
    // takes them away.
    if (clearsConfiguration(block.firstValue(CLEAR_CONFIG)))
        controller.clearConfiguration();
    // The run reads the controller again before each block.
    controller.readHbaModeAgain();
    prepared.holdsLogicalDrives = controller.rebuilt().hasLogicalDrives;
    prepared.encryption.holdsEncryptedLogicalDrive = controller.holdsEncryptedLogicalDrive();
    HbaModeOutcome hbaMode;
    if (!judgePreparationWhenCleared(block, *m_command, prepared, hbaMode, m_error))
        return false;
    if (block.has(HBA_MODE))
        controller.setHbaModeNext(hbaMode.isSet);
    if (readsControllerAfterModes(block))
        controller.readHbaModeAgain();
    controller.followEncryptionStep(prepared);
    if (encodesLogicalDrives(block) && !checkMadeEncodable(controller.madeLogicalDrives(), *block.device(), m_error))
        return false;
    if (encodesLogicalDrives(block))
        controller.noteEncoding();
    // What follows finds the controller unlocked where the block's encryption steps unlock it.
    const LockAsEncryptionStepsLeaveIt lock(block, prepared.encryption, prepared.isCleared, m_error);
    controller.setPlaintextState(plaintextStateAfter(block, controller.plaintextState()));
    // As the run sets the spare activation mode once the controller is cleared, and again after each array.
    if (!judgeModesWhenCleared(block, m_error))
        return false;
    const std::optional<Sections> sections = getArraySections(block, m_error);
    if (!sections || !checkRaid0Sections(*sections, m_error))
        return false;

    if (isPredictiveActivation(block.findStatement(PREDICTIVE_SPARE_ACTIVATION)))
        controller.setPredictiveSpareRebuild(true);
    const bool builds = std::ranges::all_of(*sections, [&](const Section& section) {
        if (!section.has(ARRAYR0))
            return checkArrayBuildsOn(controller, prepared, block, section);
        if (const std::string refusal = controller.newArrayRefusal(); !refusal.empty()) {
            reportRaid0ArraysRefused(refusal, m_error);
            return false;
        }
        const std::string driveType = section.has(DRIVETYPE) ? section.firstValue(DRIVETYPE) : kAnyDriveType;
        const std::optional<Core::DeviceList> drives =
            selectRaid0Drives(controller.device(), section.firstValue(ARRAYR0), driveType, controller.arrayCount(),
                              m_error, &controller.unassigned());
        if (!drives)
            return false;
        // Each drive is an array of its own, and the creation takes none of them where it cannot take them all. The
        // run goes on after the controller refuses that command, so the sections and settings after it are judged on
        // the controller without those arrays, as the run comes to them.
        if ((controller.isHbaModeNext() && !drives->empty()) ||
            !std::ranges::all_of(
                *drives, [&](const Core::DevicePtr& drive) { return controller.takesForNewArray({drive}, false); })) {
            reportArrayNotMade(*drives, *controller.device(), m_error, CError::CannotCreateRaid0Array);
            restoreSpareActivationOn(controller, block);
            return true;
        }
        controller.addRaid0Arrays(*drives, m_error);
        if (!drives->empty())
            controller.noteEncryptionOf("");
        restoreSpareActivationOn(controller, block);
        return true;
    });
    return builds && judgeControllerSettings(block, controller.rebuilt(), m_error);
}

bool CConfigActioneer::checkArrayBuildsOn(ClearedController& controller, const PreparationSoFar& prepared,
                                          const workPair& block, const Section& section)
{
    const std::string& id = section.statements.front()->m_text;
    const ArrayRequest request = arrayRequestOf(section);
    std::optional<std::size_t> array = controller.findArray(id);
    switch (chooseArray(id, array.has_value(), request, controller.nextArrayNumber(), m_error)) {
    case ArrayChoice::None:
        return false;
    case ArrayChoice::Existing:
        break;
    case ArrayChoice::New: {
        if (const std::string refusal = controller.newArrayRefusal(request.isCaching); !refusal.empty()) {
            reportArrayRefused(request, refusal, m_error);
            return false;
        }
        const Core::DeviceList drives =
            selectArrayDrives(controller.device(), request, m_error, &controller.unassigned());
        if (drives.empty())
            return false;
        // The configure's error where the creation refuses them, as the run reports it.
        if (!controller.takesForNewArray(drives, request.isCaching)) {
            reportArrayNotMade(drives, *controller.device(), m_error);
            return false;
        }
        array = controller.addArray(drives, request.isCaching);
        // A caching array holds caching logical drives, whose room is judged on the logical drive that they cache.
        if (!request.isCaching)
            controller.planLayout(*array, drives, request.spareMode);
        else
            controller.planCachingArray(drives);
        break;
    }
    }

    // The section sets the mode of the array before its logical drives, and each creation sets it again after its
    // logical drive, but for the mode without the bypass path; where they cannot, the run warns and goes on.
    const std::string acceleration = section.firstValue(SSDFENDREL);
    const auto warnOfAcceleration = [&] {
        if (const Core::FilterReturn judged = controller.accelerationRefusal(*array, request.isCaching); !judged)
            reportAccelerationRefused(judged, m_error);
    };
    if (section.has(SSDFENDREL))
        warnOfAcceleration();

    const std::optional<Sections> drives = getLogicalDriveSections(section, m_error);
    std::vector<std::string> levels; // of the sections, as their creation settles them where it is judged
    const bool builds =
        drives && std::ranges::all_of(*drives, [&](const Section& drive) {
            if (controller.isHbaModeNext())
                return refuseInHbaMode(controller, *array, drive);
            std::optional<CheckedSection> checked = checkLogicalDriveSection(
                drive, controller.numberingOf(*array),
                controller.creationRefusal(*array, drive.has(CACHING_LOGICAL_DRIVE)), controller.plannedLayout(*array),
                acceleration, m_error, controller.takesRapidParity(*array));
            if (!checked || (checked->request.isCaching && !checkCachingOn(controller, checked.value())))
                return false;
            if (!checkPlaintextOn(controller, prepared, block, checked->request))
                return false;
            levels.push_back(checked->request.raid);
            const bool isFirstOnController = !controller.rebuilt().hasLogicalDrives;
            const int firstNumber = parseInteger(controller.numberingOf(*array).nextNumber());
            controller.addLogicalDrives(*array, checked->request.count, checked->volumes);
            controller.planLogicalDrives(*array, *checked, acceleration);
            controller.noteEncryptionOf(checked->request.plaintext, checked->request.isCaching);
            if (!acceleration.empty() && acceleration != ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT)
                warnOfAcceleration();
            if (!judgeVolatileKeysOn(controller, prepared, block, firstNumber, drive, checked->request))
                return false;
            // The controller's first logical drive brings the legacy spare activation back, and the run asks for the
            // script's mode again before the next logical drive.
            if (isFirstOnController)
                controller.setPredictiveSpareRebuild(
                    &drive != &drives->back() &&
                    isPredictiveActivation(block.findStatement(PREDICTIVE_SPARE_ACTIVATION)));
            return true;
        });

    if (!builds)
        return false;
    restoreSpareActivationOn(controller, block);
    // The array is usable without its spares, so the run goes on after their failure, which fails it all the same.
    (void)checkSparesOn(controller, *array, section, levels);
    return true;
}

/// As the run judges the section's volatile keys, and then their action, on the first logical drive that it makes, once
/// made, on the controller as the blocks so far leave it. Where their encryption steps send something, the controller
/// is judged as their operations say that they leave it (a login, a set-up, an express set-up), where they say so, and
/// a refusal for its state is reported; elsewhere what is known is whether encryption is off, and what the logical
/// drive itself allows (whether it is plaintext, whether its keys are volatile), which its own checks refuse whatever
/// else holds; so only those refusals are judged, and the rest is left to the run. Where the logical drive's encryption
/// is not known, whether its keys are volatile still is.
bool CConfigActioneer::judgeVolatileKeysOn(const ClearedController& controller, const PreparationSoFar& prepared,
                                           const workPair& block, int number, const Section& section,
                                           const LogicalDriveRequest& request)
{
    if (!controller.plannedLogicalDrive(number))
        return true;
    if (!controller.isEncryptionAsRead()) {
        if (section.has(ENCRYPTION_VOLATILE_KEYS) || section.has(ENCRYPTION_VOLATILE_KEY_ACTION))
            answerRoleTable(block);
        bool builds = true;
        const auto onRehearsed = [&](Schema::ArrayController& rehearsed) {
            // A refusal that holds whatever the rights of the role that is logged in comes first, for only the
            // controller can tell those: where the rule must ask it, nothing is judged here.
            const auto held = [](const Core::FilterReturn& judged) {
                return !judged && Operations::isRefusedForControllerState(judged.GetUnavailableReason());
            };
            const auto refusalThatHolds = [&](const RuleOnView& onController, const Core::FilterReturn& itself) {
                if (Core::FilterReturn whateverTheRights = onController(Rights::Granted); held(whateverTheRights))
                    return whateverTheRights;
                const Core::SysMod::SendHold hold;
                Core::FilterReturn judged = onController(Rights::Judged);
                if (hold.heldBack())
                    m_restsOnUnreadRights = true; // the login that the run makes first has the controller tell them
                // A role table whose read failed says nothing of the rights either way, and the run does not go on.
                const bool isUnread = !judged && judged.GetUnavailableReason() == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN;
                return (held(judged) || isUnread) && !hold.heldBack() ? judged : itself;
            };
            builds = judgeVolatileKeysOf(controller.madeLogicalDrive(number, request.plaintext, &rehearsed), &rehearsed,
                                         controller, number, section, refusalThatHolds);
        };
        if (judgeAsEncryptionStepsLeaveIt(block, prepared.encryption, prepared.isCleared, onRehearsed, m_error))
            return builds;
    }
    const std::shared_ptr<Core::Device> view = controller.encryptionView();
    const auto judge = [&controller](const RuleOnView& onView, const Core::FilterReturn& itself) {
        Core::FilterReturn judged = onView(Rights::Judged);
        return !controller.isEncryptionAsRead() &&
                       judged.GetUnavailableReason() != ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED
                   ? itself
                   : judged;
    };
    return judgeVolatileKeysOf(controller.madeLogicalDrive(number, request.plaintext), view.get(), controller, number,
                               section, judge);
}

/// `made` is the logical drive as the controller `view` makes it, null where its encryption is not known, as is `view`
/// where the controller's state is not; `judge` takes the operation's rule on the view and its verdict on the logical
/// drive itself, and gives the verdict that holds.
bool CConfigActioneer::judgeVolatileKeysOf(std::shared_ptr<Schema::LogicalDrive> made, Core::Device* view,
                                           const ClearedController& controller, int number, const Section& section,
                                           const VerdictChoice& judge)
{
    using Operations::WriteSetEncryptionDriveOptions;
    using Operations::WriteSetEncryptionVolatileKey;
    const auto onView = [view, &made](auto rule) -> RuleOnView {
        return [view, &made, rule](Rights rights) { return view ? rule(*view, *made, rights) : Core::available(); };
    };
    const CommandType* keys = section.findStatement(ENCRYPTION_VOLATILE_KEYS);
    if (keys && made) {
        const Core::FilterReturn judged = judge(onView(&WriteSetEncryptionDriveOptions::judgeNewLogicalDrive),
                                                WriteSetEncryptionDriveOptions::judgeNewLogicalDriveItself(*made));
        if (!judged) {
            reportVolatileKeyOptionRefused(section, judged, m_error);
            return false;
        }
    }
    if (!section.has(ENCRYPTION_VOLATILE_KEY_ACTION))
        return true;

    const bool isEncryptionKnown = made != nullptr;
    if (!made) {
        // Whatever its encryption, a new logical drive has no key action under way.
        made = std::make_shared<Schema::LogicalDrive>(*controller.plannedLogicalDrive(number));
        made->SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                           ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP);
    }
    if (keys)
        made->SetFlag(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
                      keys->m_text == ATTR_VALUE_VOLATILE_KEY_TRUE);
    const Core::FilterReturn judged = !isEncryptionKnown
                                          ? WriteSetEncryptionVolatileKey::judgeNewLogicalDriveKeys(*made)
                                          : judge(onView(&WriteSetEncryptionVolatileKey::judgeNewLogicalDrive),
                                                  WriteSetEncryptionVolatileKey::judgeNewLogicalDriveItself(*made));
    if (judged)
        return true;
    reportVolatileKeyActionRefused(section, judged, m_error);
    return false;
}

/// As the creation judges a PLAINTEXT statement, on the controller as the encryption steps of the blocks so far leave
/// it: as the view follows them, or else as their operations say that they leave it, where they say so (an express
/// set-up). Left to the run where neither tells.
bool CConfigActioneer::checkPlaintextOn(const ClearedController& controller, const PreparationSoFar& prepared,
                                        const workPair& block, const LogicalDriveRequest& request)
{
    if (request.plaintext.empty())
        return true;
    if (const std::optional<PlaintextState>& state = controller.plaintextState()) {
        if (!checkPlaintext(*state, request, m_error))
            return false;
        if (request.plaintext != ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE)
            return true;
    }
    const bool isStateKnown = controller.plaintextState().has_value();
    if (request.plaintext == ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE)
        answerRoleTable(block);
    bool isTaken = true;
    (void)judgeAsEncryptionStepsLeaveIt(
        block, prepared.encryption, prepared.isCleared,
        [&](Schema::ArrayController& rehearsed) {
            isTaken = isStateKnown || checkPlaintext(PlaintextState::of(rehearsed), request, m_error);
            if (isTaken && request.plaintext == ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE)
                isTaken = takesPlaintextRight(rehearsed, request);
        },
        m_error);
    return isTaken;
}

/// As the creation asks the role that is logged in for the right to make the logical drive plaintext, before it makes
/// it. Where the role table would have to be read again, that is left to the run: only the controller can tell it.
bool CConfigActioneer::takesPlaintextRight(Schema::ArrayController& rehearsed, const LogicalDriveRequest& request)
{
    const Core::SysMod::SendHold hold;
    const Core::OperationReturn allowed = Operations::requirePlaintextRight(rehearsed);
    if (hold.heldBack()) {
        m_restsOnUnreadRights = true; // the login that the run makes first has the controller tell them
        return true;
    }
    if (!allowed)
        reportLogicalDriveFailed(request, allowed, m_error);
    return allowed.IsSuccess();
}

/// A controller that is to be in HBA mode makes no logical drive: its creation lists no reason.
bool CConfigActioneer::refuseInHbaMode(const ClearedController& controller, std::size_t array, const Section& section)
{
    if (const std::optional<LogicalDriveRequest> request =
            checkLogicalDriveRequest(section, controller.numberingOf(array), m_error))
        reportLogicalDriveRefused(*request, nullptr, m_error);
    return false;
}

/// As the creation of a cache volume judges it once the caching array has offered it (checkLogicalDriveSection).
bool CConfigActioneer::checkCachingOn(const ClearedController& controller, CheckedSection& section)
{
    return checkCacheVolumeOn(controller, section, m_error);
}

/// As the run gives a new array its spares, or another rebuild mode, once it has made its logical drives: the
/// configure's error where the array will not take spares, the list cannot be had, the mode is not offered or the
/// spare operation refuses a drive, and otherwise the spares leave the drives that later arrays can have. Where the
/// view cannot tell what the spare operation will judge from, it judges nothing and takes only the drives named one by
/// one.
bool CConfigActioneer::checkSparesOn(ClearedController& controller, std::size_t array, const Section& section,
                                     const std::vector<std::string>& levels)
{
    const std::string spares = section.lastValue(ONLINE_SPARE);
    const std::string mode = section.lastValue(ONLINE_SPARE_MODE);
    auto* device = dynamic_cast<Schema::ArrayController*>(controller.device().get());
    // The array is made in the mode asked, but only a controller with roaming spares keeps any other than dedicated.
    const bool changesMode = mode == ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING && device &&
                             !device->IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED);
    if (!asksForSpares(spares) && !changesMode)
        return true;

    const std::optional<Operations::PlannedArray> planned = planArray(controller, array, section, levels);
    if (!planned || !device) {
        if (asksForSpares(spares) && !isNumber(spares) && spares != kAllDrives && spares != OptionWord::kYes) {
            const DriveChoice choice = selectPhysicalDrives(
                controller.device(), spares, {.unassignedOnly = true, .unassigned = &controller.unassigned()});
            if (choice.problems.empty())
                controller.takeDrives(choice.drives);
        }
        return true;
    }

    if (const Core::FilterReturn available = Operations::judgeSparesOfPlannedArray(*planned, *device); !available) {
        reportSparesUnavailable(available.GetUnavailableReason(), m_error);
        return false;
    }
    const SpareTarget target = controller.spareTargetOf(array);
    const std::optional<Core::DeviceList> chosen =
        selectSpares(target, spares, SparePolicy::forConfigure(target, mode), m_error);
    if (!chosen)
        return false;
    if (!mode.empty() && !Operations::offersSpareMode(*planned, *device, mode)) {
        reportSpareModeUnavailable(m_error);
        return false;
    }
    for (const Core::DevicePtr& spare : *chosen) {
        if (const Core::OperationReturn fit = Operations::checkCanBeSpare(*spare, *planned, *device); !fit) {
            reportSparesRefused(fit, m_error);
            return false;
        }
    }
    controller.addSpares(array, *chosen, mode);
    return true;
}

/// As the run sets the script's spare activation mode again after each array section.
void CConfigActioneer::restoreSpareActivationOn(ClearedController& controller, const workPair& block)
{
    if (const CommandType* statement = block.findStatement(PREDICTIVE_SPARE_ACTIVATION))
        controller.setPredictiveSpareRebuild(isPredictiveActivation(statement));
}

/// What the spare operation judges a new array by: whether it is a caching array, and the RAID levels of the logical
/// drives of its sections, where the script names them, their creation settles them or one drive leaves no other than
/// RAID 0.
std::optional<Operations::PlannedArray> CConfigActioneer::planArray(const ClearedController& controller,
                                                                    std::size_t array, const Section& section,
                                                                    const std::vector<std::string>& levels)
{
    // A caching array takes no spares, whatever it holds.
    if (section.has(CACHING_ARRAY)) {
        Operations::PlannedArray caching = controller.plannedArray(array, false, false);
        caching.isCaching = true;
        return caching;
    }

    const bool isOneDrive = controller.dataDriveCount(array) == 1;
    bool hasRaid0Drive = isOneDrive && !levels.empty();
    bool hasFaultTolerantDrive = false;
    for (const std::string& raid : levels) {
        if (raid.empty() && !isOneDrive)
            return std::nullopt;
        hasRaid0Drive |= raid == ATTR_VALUE_RAID_0;
        hasFaultTolerantDrive |= !raid.empty() && raid != ATTR_VALUE_RAID_0;
    }
    return controller.plannedArray(array, hasRaid0Drive, hasFaultTolerantDrive);
}

bool CConfigActioneer::configureController(const workPair& block)
{
    SentBeforeClearing sent;
    const auto trial = [this](const JudgedFrom& from) { return checkBuildsWhenCleared(&from); };
    if (!resetOnce(block, sent) || !judgeClearingNow(block, trial) ||
        !configureEncryption(block, *m_command, m_error, sent))
        return false;

    requestPredictiveActivation(block);
    const bool wasBlank = showsNoLogicalDrives(block.device());
    if (!configureArrays(block))
        return false;
    return (!wasBlank || restoreRightPhys(block, m_error)) && applyControllerSettings(block, m_error);
}

/// A later block for the same controller builds on what the first one has made.
bool CConfigActioneer::resetOnce(const workPair& block, SentBeforeClearing& sent)
{
    if (!m_reset)
        return true;
    if (&block == m_unlockedBeforeClearing) {
        sent = m_sentByUnlocking;
        return true;
    }
    const workPair& first = *std::ranges::find(m_workPairs, block.controller, &workPair::controller);
    if (&block != &first)
        return true;
    const workPair& unlocking = unlockingBeforeClearing(first);
    if (&unlocking == &first)
        return resetForBlock(block, *m_command, sent, m_error, isLoggedInByTrial(block), isUnlockedByTrial(block));
    m_unlockedBeforeClearing = &unlocking;
    // The first block's own login, where the trial has made it, stands for its step.
    sent = {.isLoggedIn = isLoggedInByTrial(block)};
    return resetForBlock(unlocking, *m_command, m_sentByUnlocking, m_error, isLoggedInByTrial(unlocking),
                         isUnlockedByTrial(unlocking));
}

bool CConfigActioneer::configureArrays(const workPair& block)
{
    const std::optional<Sections> sections = getArraySections(block, m_error);
    if (!sections || !checkRaid0Sections(*sections, m_error) || !checkVolatileKeyRights(block, *sections))
        return false;

    return std::ranges::all_of(*sections, [&](const Section& section) {
        return section.has(ARRAYR0) ? configureRaid0Arrays(block, section) : configureArray(block, section);
    });
}

namespace {

/// The volatile-key statements of a logical drive section, each with the rights that its operation asks and its report.
struct VolatileKeyRule {
    CommandType::eCommand kind;
    Core::FilterReturn (*judgeRights)(Core::Device& controller);
    void (*reportRefused)(const Section& section, const Core::FilterReturn& judged, CError& errors);
};
constexpr VolatileKeyRule kVolatileKeyRules[] = {
    {ENCRYPTION_VOLATILE_KEYS, &Operations::WriteSetEncryptionDriveOptions::judgeRights,
     &reportVolatileKeyOptionRefused},
    {ENCRYPTION_VOLATILE_KEY_ACTION, &Operations::WriteSetEncryptionVolatileKey::judgeRights,
     &reportVolatileKeyActionRefused},
};

} // namespace

/// The volatile keys of a logical drive are set once it is made, under the login that the block's encryption step
/// leaves, which nothing in between changes: a role that the controller's role table does not give the right, or a
/// table that could not be read, would be refused only after the logical drive and those before it are made. So that
/// refusal comes before the block's arrays, as the run would report it.
bool CConfigActioneer::checkVolatileKeyRights(const workPair& block, const Sections& sections)
{
    for (const Section& section : sections) {
        std::optional<Sections> drives;
        {
            // The run reports a section that it cannot cut where it comes to it.
            const CError::Trial unreported(m_error);
            drives = getLogicalDriveSections(section, m_error);
        }
        for (const Section& drive : drives.value_or(Sections{})) {
            for (const VolatileKeyRule& rule : kVolatileKeyRules) {
                if (!drive.has(rule.kind))
                    continue;
                if (const Core::FilterReturn judged = rule.judgeRights(*block.device()); !judged) {
                    rule.reportRefused(drive, judged, m_error);
                    return false;
                }
            }
        }
    }
    return true;
}

bool CConfigActioneer::configureRaid0Arrays(const workPair& block, const Section& section)
{
    const std::string driveType = section.has(DRIVETYPE) ? section.firstValue(DRIVETYPE) : kAnyDriveType;
    return createArrayR0(section.device(), section.firstValue(ARRAYR0), driveType, m_error) &&
           restoreSpareActivation(block);
}

bool CConfigActioneer::configureArray(const workPair& block, const Section& section)
{
    const Core::DevicePtr array = findOrCreateArray(section);
    if (!array)
        return false;

    const std::size_t changesBefore = Core::changesOfThisRun().changes().size();
    const bool wasBlank = findLogicalDrives(block.device()).empty();
    if (!fillArray(block, section, array)) {
        restoreSpareActivationAfterFailure(block,
                                           wasBlank && Core::changesOfThisRun().changes().size() > changesBefore);
        return false;
    }
    if (!restoreSpareActivation(block))
        return false;

    // The array is usable without its spares, so their failure is reported but ends nothing.
    (void)createSpares(section, array, m_error);
    return !asksForSpares(section.lastValue(ONLINE_SPARE)) || rediscover(section.device(), m_error);
}

Core::DevicePtr CConfigActioneer::findOrCreateArray(const Section& section)
{
    const std::string& id = section.statements.front()->m_text;
    const ArrayRequest request = arrayRequestOf(section);
    Core::DevicePtr existing = id.empty() ? nullptr : findArrayByLabel(section.device(), id);
    switch (chooseArray(id, existing != nullptr, request, getNextArrayNumber(section.device()), m_error)) {
    case ArrayChoice::Existing:
        return existing;
    case ArrayChoice::New:
        return createArray(section.device(), request, m_error);
    case ArrayChoice::None:
        break;
    }
    return nullptr;
}

bool CConfigActioneer::fillArray(const workPair& block, const Section& section, const Core::DevicePtr& array)
{
    const CommandType* acceleration = section.findStatement(SSDFENDREL);
    if (acceleration)
        applyLogicalDriveAcceleration(array, *acceleration, m_error);

    const std::optional<Sections> drives = getLogicalDriveSections(section, m_error);
    return drives && std::ranges::all_of(*drives, [&](const Section& drive) {
               const bool isFirstOnController = findLogicalDrives(block.device()).empty();
               if (!configureLogicalDrives(drive, array, section.firstValue(SSDFENDREL), m_error))
                   return false;
               // The controller's first logical drive brings legacy spare activation back, which would refuse a RAID 0
               // logical drive in an array of roaming spares: the logical drives after it are made in the mode that
               // the script asks for.
               const bool asksAgain = isFirstOnController && &drive != &drives->back() &&
                                      isPredictiveActivation(block.findStatement(PREDICTIVE_SPARE_ACTIVATION));
               return !asksAgain || restoreSpareActivation(block);
           });
}

/// A controller's first logical drive brings its default settings back.
bool CConfigActioneer::restoreSpareActivation(const workPair& block)
{
    const CommandType* statement = block.findStatement(PREDICTIVE_SPARE_ACTIVATION);
    return setSpareMode(block.device(), statement, m_error) && (!statement || rediscover(block.device(), m_error));
}

/// The failure in the array ends the run, and is its one error. A first logical drive that it made has brought the
/// default spare mode back: where the controller, read since, still offers the mode, it is set as the script asks;
/// where it does not, which only a reading that failed leaves so, the run says that it was not.
void CConfigActioneer::restoreSpareActivationAfterFailure(const workPair& block, bool madeFirstLogicalDrive)
{
    if (!madeFirstLogicalDrive || !block.findStatement(PREDICTIVE_SPARE_ACTIVATION))
        return;
    if (block.device()->HasOperation(OPERATION_WRITE_SET_SPARE_MODE))
        (void)restoreSpareActivation(block); // A second failure, reported all the same.
    else
        Operations::noteLeftUndone({Operations::UndonePart::ControllerSettings});
}
