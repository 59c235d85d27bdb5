#include "script/actioneers/configure/autoconfig_actioneer.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/array/automatic/configure_unassigned_drives.h"
#include "operations/config/array/automatic/steps.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/config/logical_drive/create_logical_drive.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/creation/capabilities.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/modes/controller_mode.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/info/array/read_array_info.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "script/actioneers/configure/cleared_controller.h"
#include "script/actioneers/configure/logical_drive_creation.h"
#include "script/actioneers/controller/encryption_statements.h"
#include "script/actioneers/controller/encryption_trial.h"
#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/support/capabilities/logical_drive.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/controller_settings.h"
#include "script/support/device_attributes.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/encryption_steps.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace Interface::Vocabulary;

namespace {

/// One less still leaves enough for RAID 5.
constexpr std::size_t kFewestDrivesForSpare = 4;

constexpr Step kAutoConfigure = {OPERATION_WRITE_AUTO_CONFIGURE_STORAGE,
                                 {CError::AutoConfigureFailed, {", "}},
                                 {CError::AutoConfigureFailed, {", "}}};

/// By the operation's own rule, for the tree lists no operation that writes before the run has read it again.
bool offers(Core::Device& controller, const char* operation)
{
    const Core::OperationPtr prototype = prototypeOf(operation);
    return prototype && prototype->availability(controller).IsAvailable();
}

bool offersAutoConfigure(Core::Device& controller)
{
    return offers(controller, kAutoConfigure.operation);
}

/// Whether a controller that is not cleared will hold a logical drive that can use the cache, where that is known: it
/// keeps those that it holds, and it gains others only where the automatic configuration takes it.
std::optional<bool> keepsCacheableDrive(const Core::Device& controller, bool gainsLogicalDrives)
{
    if (Operations::hasCacheableLogicalDrive(controller))
        return true;
    const std::optional<std::uint16_t> shown = Schema::shownLogicalDrives(controller);
    if (gainsLogicalDrives || !shown || *shown != findLogicalDrives(controller).size())
        return std::nullopt;
    return false;
}

/// The numbers of the logical drives that a controller holds, counted from 0, where all are read.
std::optional<std::set<std::uint16_t>> keptLogicalDriveNumbers(const Core::Device& controller)
{
    const Core::DeviceList drives = findLogicalDrives(controller);
    const std::optional<std::uint16_t> shown = Schema::shownLogicalDrives(controller);
    if (!shown || *shown != drives.size())
        return std::nullopt;
    std::set<std::uint16_t> numbers;
    for (const Core::DevicePtr& drive : drives)
        numbers.insert(static_cast<std::uint16_t>(drive->GetNumber(ATTR_NAME_DRIVE_NUMBER)));
    return numbers;
}

/// The level that the creation gives the array's logical drive, which asks for `asked`; nothing where it offers none.
std::optional<std::string> automaticLevelOf(Schema::Array& planned, Schema::ArrayController& controller,
                                            const std::string& asked)
{
    const auto offered = std::make_shared<Core::Capability>();
    Operations::describeCreationArguments(planned, controller, *offered);
    const Core::CapabilityPtr level = Operations::levelOrDefault(offered->findClass(ATTR_NAME_RAID), asked);
    return level ? std::optional(level->value()) : std::nullopt;
}

/// Where the automatic configuration places the largest logical drive of that level on the array: it names the level
/// alone and takes the rest of the layout, parity groups included, from the creation's defaults.
std::optional<PlacedVolumes> placeLargest(Schema::Array& array, Schema::ArrayController& controller,
                                          const std::string& level, CError& errors, bool holdsLogicalDrives)
{
    const auto offered = std::make_shared<Core::Capability>();
    Operations::describeCreationArguments(array, controller, *offered);
    const CError::Trial unreported(errors);
    return checkLogicalDriveLayout(
        array, controller,
        {.raid = level, .parityGroups = getDefaultParityGroups(offered, level), .size = OptionWord::kLargestSize},
        errors, holdsLogicalDrives);
}

/// Places logical drives of the largest size on `array`, one behind the other while the creation offers a level there
/// for one that asks for `asked` and the controller, which holds `count` logical drives, takes more; each is taken into
/// `count`. Where the controller takes logical drives of any size the first fills the array; else each is placed by the
/// creation's own size limits, and `place` publishes where it lies on the array before the next is placed.
template <typename Place>
void fillWithLargest(Schema::Array& array, Schema::ArrayController& controller, const std::string& asked,
                     bool holdsLogicalDrives, std::size_t& count, CError& errors, Place place)
{
    for (bool holds = holdsLogicalDrives; logicalDriveCountRefusal(controller, count).empty(); holds = true) {
        const std::optional<std::string> level = automaticLevelOf(array, controller, asked);
        if (!level)
            return;
        const std::optional<PlacedVolumes> placed = placeLargest(array, controller, *level, errors, holds);
        if (!placed)
            return;
        ++count;
        if (controller.IsLargeLogicalDriveSupported())
            return;
        place(std::span<const Operations::VolumeExtent>(placed->extents));
    }
}

/// How many logical drives of the largest size the automatic configuration makes on a planned array, one after the
/// other while the creation offers a level and the controller takes more.
std::size_t fillPlannedArray(ClearedController& view, std::size_t array, Schema::ArrayController& controller,
                             const std::string& asked, CError& errors)
{
    if (controller.IsLargeLogicalDriveSupported()) {
        view.addLogicalDrives(array, 1);
        return 1;
    }
    Schema::Array* planned = view.plannedLayout(array);
    const std::size_t before = view.numberingOf(array).controllerCount;
    std::size_t count = before;
    if (planned)
        fillWithLargest(
            *planned, controller, asked, false, count, errors,
            [&](std::span<const Operations::VolumeExtent> placed) { view.addLogicalDrives(array, 1, placed); });
    return count - before;
}

/// The drives that a new array of the automatic configuration may take, of those that `view` leaves free.
Operations::PhysicalDrives freeCandidates(const ClearedController& view, Schema::ArrayController& controller)
{
    Core::DeviceList fit = view.unassigned();
    fit.remove_if([&](const Core::DevicePtr& drive) {
        return !Operations::isFitToJoin(*drive, controller) || !isHealthyForNewArray(*drive, controller);
    });
    return Core::ofClass<Schema::PhysicalDrive>(fit);
}

/// The level that the run asks the automatic configuration for, the default of what it offers on the controller as
/// `view` leaves it: where the drives that it leaves free make an array, the default of the levels offered for them;
/// else that of the creation on the first of `held` that has data drives and whose free space takes a logical drive.
/// RAID 0 where none is offered.
std::string askedLevel(const ClearedController& view, Schema::ArrayController& controller, const Core::DeviceList& held)
{
    if (view.newArrayRefusal().empty()) {
        const std::vector<std::string> offered = Operations::automaticRaidLevels(
            controller,
            Operations::planNextAutomaticArray(controller, freeCandidates(view, controller), true).dataDrives.size());
        return offered.empty() ? ATTR_VALUE_RAID_0 : offered.back();
    }
    const Core::OperationPtr fillsFreeSpace = prototypeOf(OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, Schema::Array::kType);
    for (const Core::DevicePtr& device : held) {
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (!array || !fillsFreeSpace || !array->GetDataDriveMap().any() || !fillsFreeSpace->availability(*array))
            continue;
        if (const std::optional<std::string> level = automaticLevelOf(*array, controller, ""))
            return *level;
        break;
    }
    return ATTR_VALUE_RAID_0;
}

/// Whether the logical drives that the automatic configuration makes of that level on an array, planned or held, have a
/// full stripe that the controller can transform, as a reading of them will tell: under the strip that their creation
/// takes by default. Not where their layout is not known.
bool transformsFullStripe(Schema::Array& array, Schema::ArrayController& controller, const std::string& level,
                          CError& errors, bool holdsLogicalDrives)
{
    const std::optional<PlacedVolumes> placed = placeLargest(array, controller, level, errors, holdsLogicalDrives);
    return placed && !Operations::isStripeTooLargeToTransform(controller, {.raid = placed->raid,
                                                                           .driveCount = placed->driveCount,
                                                                           .parityGroups = placed->parityGroups,
                                                                           .stripeSize = placed->stripeSize});
}

/// How many logical drives the automatic configuration makes of the drives that `view` leaves free, by its own plan of
/// the arrays, where that is known, each of the level that the creation gives for `asked`. Each array is filled with
/// logical drives of the largest size, and then gets its spare where that level takes spares; a spare that it does not
/// take is left for the next array. Into `untransformable` go the numbers of those, counted from 0 as a cleared
/// controller numbers them, whose full stripe the controller cannot transform, or may not.
std::optional<std::size_t> madeOfFreeDrives(ClearedController& view, Schema::ArrayController& controller,
                                            const std::string& asked, CError& errors,
                                            std::set<std::uint16_t>* untransformable = nullptr)
{
    if (!view.newArrayRefusal().empty())
        return 0;

    // As the run counts the free drives of the controller.
    const bool assignSpare =
        selectPhysicalDrives(view.device(), kAllDrives, {.unassigned = &view.unassigned()}).drives.size() >=
        kFewestDrivesForSpare;
    std::size_t made = 0;
    while (view.newArrayRefusal().empty()) {
        const Operations::AutomaticArray next =
            Operations::planNextAutomaticArray(controller, freeCandidates(view, controller), assignSpare);
        const Core::DeviceList drives(next.dataDrives.begin(), next.dataDrives.end());
        const std::size_t array = view.addArray(drives);
        view.planLayout(array, drives, "");
        Schema::Array* planned = view.plannedLayout(array);
        const std::optional<std::string> level = planned ? automaticLevelOf(*planned, controller, asked) : std::nullopt;
        const bool transforms =
            !untransformable || (level && transformsFullStripe(*planned, controller, *level, errors, false));
        const std::size_t filled = level ? fillPlannedArray(view, array, controller, asked, errors) : 0;
        if (filled == 0)
            return std::nullopt;
        for (std::size_t number = made; !transforms && number < made + filled; ++number)
            untransformable->insert(static_cast<std::uint16_t>(number));
        made += filled;
        if (next.spare && Operations::assignsSpares(controller, *level))
            view.takeDrives({next.spare});
    }
    return made;
}

/// The numbers of the logical drives that the automatic configuration makes of the drives that the clearing frees,
/// where they are known; `untransformable` as madeOfFreeDrives gives it.
std::optional<std::set<std::uint16_t>> automaticLogicalDriveNumbers(const Core::DevicePtr& device, CError& errors,
                                                                    std::set<std::uint16_t>* untransformable = nullptr)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    ClearedController view(device);
    if (!controller)
        return std::nullopt;
    const std::optional<std::size_t> made =
        madeOfFreeDrives(view, *controller, askedLevel(view, *controller, {}), errors, untransformable);
    return made ? std::optional(numbersInTurn(*made)) : std::nullopt;
}

/// Takes into `count`, the logical drives that the controller holds, those that the automatic configuration adds in the
/// free space of an array that it holds: placed as on a planned array, behind those of the array, on a copy of it
/// outside the tree whose free space follows them. Where `transforms` is given, it tells whether the controller can
/// transform their full stripe.
void fillHeldArray(const Schema::Array& held, Schema::ArrayController& controller, const std::string& asked,
                   std::size_t& count, CError& errors, bool* transforms = nullptr)
{
    Schema::Array copy(held);
    if (transforms) {
        const std::optional<std::string> level = automaticLevelOf(copy, controller, asked);
        *transforms = level && transformsFullStripe(copy, controller, *level, errors, true);
    }
    std::vector<Operations::VolumeExtent> added;
    fillWithLargest(copy, controller, asked, true, count, errors,
                    [&](std::span<const Operations::VolumeExtent> placed) {
                        added.insert(added.end(), placed.begin(), placed.end());
                        Operations::ReadArrayInfo::describePlannedLayout(copy, added);
                    });
}

/// The numbers of the logical drives that the automatic configuration leaves on a controller that is not cleared and
/// gains some, where they are known: it keeps those that it holds and makes arrays of its free drives as on a cleared
/// controller. Then it fills the free space of each array that it held, in turn, with logical drives of the largest
/// size while the controller takes more, of the level that it asked for where no free drive is left for an array, and
/// else of the creation's default there. Each new logical drive takes the lowest number that is free, as the creation
/// numbers it, so the gaps among the numbers of those it keeps fill first. Into `untransformable` go the numbers of
/// those that it makes, counted from 0, whose full stripe the controller cannot transform, or may not.
std::optional<std::set<std::uint16_t>> gainedLogicalDriveNumbers(const Core::DevicePtr& device, CError& errors,
                                                                 std::set<std::uint16_t>* untransformable = nullptr)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    std::optional<std::set<std::uint16_t>> numbers = keptLogicalDriveNumbers(*device);
    const Core::OperationPtr fillsFreeSpace = prototypeOf(OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, Schema::Array::kType);
    if (!controller || !numbers || !fillsFreeSpace)
        return std::nullopt;
    const std::size_t kept = numbers->size();

    // The controller as it stands: its arrays keep their drives and spares and count toward its limits, and its spare
    // activation stays as it was read.
    const bool isPredictive = Operations::rebuildsPredictively(*controller);
    ClearedController view(device);
    view.setPredictiveSpareRebuild(isPredictive);
    const Core::DeviceList arrays = findArrays(*device);
    for (const Core::DevicePtr& array : arrays)
        view.addLogicalDrives(view.addArray({}), static_cast<std::uint16_t>(findLogicalDrives(*array).size()));
    Core::DeviceList inArrays = view.unassigned();
    inArrays.remove_if([](const Core::DevicePtr& drive) {
        return drive->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
    });
    view.takeDrives(inArrays);

    const std::string asked = askedLevel(view, *controller, arrays);
    // Of the logical drives that it makes, in the order of their making, those that cannot be transformed.
    std::set<std::uint16_t> inTurn;
    const std::optional<std::size_t> made =
        madeOfFreeDrives(view, *controller, asked, errors, untransformable ? &inTurn : nullptr);
    if (!made)
        return std::nullopt;
    // "Any level" names none, so each array gets its default.
    const std::string wanted = view.newArrayRefusal().empty() ? "" : asked;
    std::size_t count = kept + *made;
    for (const Core::DevicePtr& array : arrays) {
        auto* held = dynamic_cast<Schema::Array*>(array.get());
        if (!held || !fillsFreeSpace->availability(*array))
            continue;
        const std::size_t before = count;
        bool transforms = true;
        fillHeldArray(*held, *controller, wanted, count, errors, untransformable ? &transforms : nullptr);
        for (std::size_t index = before; !transforms && index < count; ++index)
            inTurn.insert(static_cast<std::uint16_t>(index - kept));
    }
    const std::vector<std::uint16_t> free = Operations::freeLogicalDriveNumbers(*device, count - kept);
    for (std::size_t index = 0; index < free.size(); ++index) {
        numbers->insert(free[index]);
        if (untransformable && inTurn.contains(static_cast<std::uint16_t>(index)))
            untransformable->insert(free[index]);
    }
    return numbers;
}

/// Whether the block may end an encryption lockout of its controller. The lockout stands for encryption that is on
/// while no key lets new volumes be made, or off on a model that must encrypt: only a statement that turns encryption
/// on or off, returns it to the factory state or acts on its keys may change that, and a login changes neither.
bool mayEndEncryptionLockout(const Section& block)
{
    using enum CommandType::eCommand;
    constexpr CommandType::eCommand kMayEndLockout[] = {ENCRYPTION,
                                                        ENCRYPTION_ZEROIZE,
                                                        ENCRYPTION_ONE_BUTTON,
                                                        ENCRYPTION_CRYPTO_PASSWORD_SET,
                                                        ENCRYPTION_KEY_MANAGER_MODE,
                                                        ENCRYPTION_MASTER_KEY_NAME,
                                                        ENCRYPTION_RESCAN_KEYS,
                                                        ENCRYPTION_IMPORT_FOREIGN_MASTER_KEY};
    return std::ranges::any_of(kMayEndLockout, [&](CommandType::eCommand kind) { return block.has(kind); });
}

/// Whether the block may unlock a controller that waits for its boot password: by that password, by removing it, or by
/// returning the encryption to the factory state, which takes the password with it. The return comes first in the
/// block, so where the controller as it stands refuses it, the run ends there.
bool mayUnlockController(const Section& block)
{
    using enum CommandType::eCommand;
    return block.has(BOOT_PASSWORD_UNLOCK) ||
           block.firstValue(BOOT_PASSWORD_MODE) == ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE ||
           (block.has(ENCRYPTION_ZEROIZE) &&
            offers(*block.device(), OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE));
}

/// What the blocks for a controller may lift before its automatic configuration.
struct Lifts {
    bool encryptionLockout = false;
    bool bootPasswordLock = false;
};

/// Why the automatic configuration refuses a controller, as `judged` tells its offer, where nothing that its block does
/// first can lift that. Nothing where it is offered or has nothing to do, where the blocks for it may end an encryption
/// lockout or unlock it, or where the block turns off an HBA mode that only waits for the next restart. A refusal that
/// stands for a reading that failed, such as that of the boot password status, stands: what was not read does not tell
/// that the controller would take it. A controller that runs in HBA mode stays in it until it restarts, whatever the
/// block sets.
std::optional<std::string> standingRefusal(const Core::Device& controller, const Core::FilterReturn& judged,
                                           bool turnsHbaModeOff, Lifts lifts)
{
    const bool isHbaModeLifted =
        turnsHbaModeOff && !controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
    if (judged)
        return std::nullopt;
    const std::string reason = judged.GetUnavailableReason();
    const bool mayBeLifted =
        reason == ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE ||
        (lifts.encryptionLockout && reason == ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT) ||
        (lifts.bootPasswordLock && reason == ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED) ||
        (isHbaModeLifted && reason == ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
    return mayBeLifted ? std::nullopt : std::optional(reason);
}

/// The automatic configuration's offer on a controller that is not cleared, by the operation's own rule.
Core::FilterReturn offerAsItStands(Core::Device& controller)
{
    const Core::OperationPtr prototype = prototypeOf(kAutoConfigure.operation);
    return prototype ? prototype->availability(controller) : Core::available();
}

/// The automatic configuration's offer on a controller once -reset has cleared it, as far as it turns on the
/// controller's own state: on a cleared controller it makes arrays of the free drives, whose creation judges the
/// controller first. What it finds to do, the drives and the free space that the blocks before leave, is not judged
/// here.
Core::FilterReturn offerWhenCleared(Core::Device& controller)
{
    Core::FilterReturn judged = judgeNewArrayState(controller);
    return judged.refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT),
                           ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
}

RebuiltController rebuiltWhenCleared(const Core::DevicePtr& controller, CError& errors,
                                     std::set<std::uint16_t>& untransformable)
{
    return {.hasLogicalDrives = ClearedController(controller).newArrayRefusal().empty(),
            .logicalDriveNumbers = automaticLogicalDriveNumbers(controller, errors, &untransformable),
            .hasCachingLogicalDrives = false};
}

} // namespace

void CAutoconfigActioneer::run()
{
    // The clearing cannot be taken back, so statements that a controller would refuse after it must not get so far.
    if (m_reset && (!judgeBeforeClearing([this] { return checkTakesWhenCleared(); }) || !checkClearsNothingUnseen() ||
                    !verifyLaterLogins()))
        return;
    // A block's own clearing is judged as that of -reset, before anything is sent where nothing comes before it on its
    // controller, and else once the blocks before it have run (judgeClearingNow).
    if (const JudgedFrom judged = clearingsJudgedFirst();
        !judged.empty() && !judgeBeforeClearing([&] { return checkTakesWhenCleared(&judged); }))
        return;
    // As before that of -reset, a password that a login after the clearing gives is tried before it.
    if (!m_reset && !verifyLaterLogins())
        return;
    forEachController(Context::None, [this](const workPair& block) { return configureController(block); });
}

/// The trial reports what the run would report of the blocks' statements, and is taken back where there is none. Every
/// block is judged, for a later controller that refuses its settings does so after the first one is cleared. The
/// automatic configuration makes logical drives of the drives that the clearing frees, and none that caches on SSDs; a
/// controller that is not cleared keeps what it holds and gains logical drives where it has free drives or space. Each
/// block meets its controller as the blocks before leave it, on every controller: the lock and the logins that their
/// encryption steps end, and the logical drives, encrypted or not, that the automatic configuration has made.
bool CAutoconfigActioneer::checkTakesWhenCleared(const JudgedFrom* from)
{
    CError::Trial trial(m_error);
    const std::size_t earlierErrors = m_error.errorCount();
    std::map<const Controller*, PreparationSoFar> prepared;
    // What the automatic configuration makes on each controller that is cleared.
    std::map<const Controller*, ClearedController> made;
    // Whether the blocks so far leave each controller holding logical drives that the automatic configuration made or
    // kept.
    std::map<const Controller*, bool> madeByEarlier;
    // The numbers of those on each controller that is cleared, where they are known.
    std::map<const Controller*, MadeLogicalDrives> madeNumbers;
    const bool allBlocks = std::ranges::all_of(m_workPairs, [&](const workPair& block) {
        if (!isJudgedFrom(from, block))
            return true;
        const bool isFirstOfController = !prepared.contains(block.controller);
        PreparationSoFar& soFar = prepared[block.controller];
        soFar.isClearedByReset = from == nullptr;
        if (!logInDuringTrial(block, isFirstOfController, soFar))
            return false;
        const Core::DevicePtr& controller = block.device();
        const bool isCleared = from || clearsOnReset(block);
        ClearedController* view = isCleared ? &made.try_emplace(block.controller, controller).first->second : nullptr;
        // A controller that is not cleared keeps its logical drives, and a later block finds those that the
        // automatic configuration has made.
        soFar.isCleared = isCleared;
        soFar.holdsLogicalDrives = soFar.isFirstBlock ? !soFar.isCleared && Operations::showsLogicalDrives(*controller)
                                                      : soFar.holdsLogicalDrives || madeByEarlier[block.controller];
        // The encrypted logical drives that a controller keeps stay so whatever the automatic configuration adds; on
        // one that is cleared, those that it has made are encrypted as the controller was when it made them.
        if (!soFar.isCleared && Operations::hasEncryptedLogicalDrive(*controller))
            soFar.encryption.holdsEncryptedLogicalDrive = true;
        else if (view)
            soFar.encryption.holdsEncryptedLogicalDrive = view->holdsEncryptedLogicalDrive();
        // Where what the blocks' encryption steps leave of the lock is not known, an earlier block for it that sends
        // an encryption statement leaves its encryption to the run.
        const Lifts mayLift = {.encryptionLockout = !soFar.encryption.isAsItStands || mayEndEncryptionLockout(block),
                               .bootPasswordLock = !soFar.encryption.isAsItStands || mayUnlockController(block)};
        // A boot password that -reset gives before it clears is given by the trial, which then judges the controller
        // as it takes it: until then the lock stands, so that one that the controller does not take ends the run
        // before any controller is cleared.
        const bool waitsForItsUnlocking = unlocksBeforeItsClearing(block) && !isUnlockedByTrial(block) &&
                                          controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED);
        HbaModeOutcome hbaMode;
        if (!judgePreparationWhenCleared(block, *m_command, soFar, hbaMode, m_error))
            return false;
        if (encodesLogicalDrives(block) && !checkMadeEncodable(madeNumbers[block.controller], *controller, m_error))
            return false;
        if (view && encodesLogicalDrives(block))
            view->noteEncoding();
        // What follows finds the controller unlocked where the encryption steps so far unlock it, and locked where
        // they are known to leave it so.
        const LockAsEncryptionStepsLeaveIt lock(block, soFar.encryption, soFar.isCleared, m_error);
        const Lifts lifts = {.encryptionLockout = mayLift.encryptionLockout,
                             .bootPasswordLock = !lock.isKnown() && mayLift.bootPasswordLock};
        // What the automatic configuration makes, on the controller as those steps leave it.
        const bool gains = !isCleared && offersAutoConfigure(*controller);
        std::set<std::uint16_t> untransformable;
        const RebuiltController rebuilt =
            isCleared ? rebuiltWhenCleared(controller, m_error, untransformable)
                      : RebuiltController{.hasLogicalDrives = keepsSettings(*controller) || gains,
                                          .cachesOnSsd = cachesOnSsd(*controller),
                                          .logicalDriveNumbers =
                                              gains ? gainedLogicalDriveNumbers(controller, m_error, &untransformable)
                                                    : keptLogicalDriveNumbers(*controller),
                                          .hasCachingLogicalDrives = Operations::hasCachingLogicalDrives(*controller),
                                          .hasCacheableDrive = keepsCacheableDrive(*controller, gains)};
        madeByEarlier[block.controller] = madeByEarlier[block.controller] || rebuilt.hasLogicalDrives;
        // A controller that is not cleared shows those that it keeps, which its encryption step judges as read.
        std::optional<std::set<std::uint16_t>> newNumbers = rebuilt.logicalDriveNumbers;
        const std::optional<std::set<std::uint16_t>> kept =
            isCleared ? std::set<std::uint16_t>() : keptLogicalDriveNumbers(*controller);
        if (newNumbers && kept) {
            for (const std::uint16_t number : *kept)
                newNumbers->erase(number);
        }
        if (isCleared || gains)
            madeNumbers[block.controller] = {.numbers = kept ? std::move(newNumbers) : std::nullopt,
                                             .untransformable = std::move(untransformable)};
        // HBA mode keeps the arrays of a controller unread and refuses the clearing, which leaves it in that mode. A
        // block that turns the mode off may take it out of it before the automatic configuration, as the run finds,
        // unless the controller refuses that: the run reports it and goes on.
        const CommandType* hbaStatement = block.findStatement(CommandType::HBA_MODE);
        const bool turnsHbaModeOff =
            hbaStatement && hbaStatement->m_text == ATTR_VALUE_HBA_MODE_ENABLED_FALSE && !hbaMode.isRefused;
        const bool isInHbaMode =
            isCleared && !turnsHbaModeOff &&
            arraysKeptBackReason(controller) == ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE;
        // The automatic configuration refuses a controller in a state that the clearing does not change, as one that
        // is locked for want of its boot password, and a later controller, which is not cleared, may refuse it as it
        // stands, as one in HBA mode does: the run would fail there after the first one is cleared and rebuilt.
        const std::optional<std::string> refusal =
            waitsForItsUnlocking
                ? std::optional<std::string>(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED)
                : standingRefusal(*controller, isCleared ? offerWhenCleared(*controller) : offerAsItStands(*controller),
                                  turnsHbaModeOff, lifts);
        const bool takes =
            judgeModesWhenCleared(block, m_error) && (!(hbaMode.isSet || isInHbaMode) || refuseInHbaMode()) &&
            (!refusal || refuseAutoConfigure(*refusal)) && judgeControllerSettings(block, rebuilt, m_error);
        if (view && isFirstOfController && rebuilt.hasLogicalDrives) {
            view->followEncryptionStep(soFar);
            view->noteEncryptionOf("");
        }
        // Those that it adds to a controller that is not cleared are encrypted where the controller encrypts then.
        if (gains && soFar.encryption.holdsEncryptedLogicalDrive != true) {
            const std::optional<bool> encrypts =
                soFar.encryption.isExpress == true ? std::optional(true) : soFar.encryption.isEncrypting;
            if (encrypts != false)
                soFar.encryption.holdsEncryptedLogicalDrive = encrypts;
        }
        // The return to the factory state, which succeeds or ends the run, ends the logins on every controller.
        if (block.has(CommandType::CONTROLLER) && block.has(CommandType::ENCRYPTION_ZEROIZE))
            for (auto& [other, otherSoFar] : prepared)
                otherSoFar.encryption.isLoggedIn &= other == block.controller;
        return takes;
    });
    // An error that the run goes on after fails it all the same, and the later blocks have reported theirs too.
    const bool takes = allBlocks && m_error.errorCount() == earlierErrors;
    if (!takes)
        trial.keep();
    return takes;
}

/// The automatic configuration refuses a controller in HBA mode before it looks for drives or space, so whatever the
/// clearing frees.
bool CAutoconfigActioneer::refuseInHbaMode()
{
    return refuseAutoConfigure(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
}

bool CAutoconfigActioneer::refuseAutoConfigure(const std::string& reason)
{
    kAutoConfigure.reportUnavailable(reasonOrNone(reason), m_error);
    return false;
}

/// A later block for the first controller finds it as the first block has rebuilt it.
bool CAutoconfigActioneer::clearsOnReset(const workPair& pair) const
{
    return m_reset && pair.controller == m_workPairs.front().controller;
}

bool CAutoconfigActioneer::resetsAt(const workPair& pair) const
{
    return m_reset && &pair == &m_workPairs.front();
}

bool CAutoconfigActioneer::configureController(const workPair& block)
{
    const Core::DevicePtr& controller = block.device();
    SentBeforeClearing sent;
    if (resetsAt(block) &&
        !resetForBlock(block, *m_command, sent, m_error, isLoggedInByTrial(block), isUnlockedByTrial(block)))
        return false;
    // The login and the boot password that the trial gave to a controller that is not cleared stand for its step.
    if (!resetsAt(block) && isUnlockedByTrial(block))
        sent = {.isLoggedIn = isLoggedInByTrial(block), .isUnlocked = true};
    const auto trial = [this](const JudgedFrom& judged) { return checkTakesWhenCleared(&judged); };
    if (!judgeClearingNow(block, trial) || !configureEncryption(block, *m_command, m_error, sent) ||
        !rediscover(controller, m_error))
        return false;

    const bool wasBlank = showsNoLogicalDrives(controller);
    if (!autoConfigureController(controller))
        return false;
    return (!wasBlank || restoreRightPhys(block, m_error)) && applyControllerSettings(block, m_error);
}

bool CAutoconfigActioneer::autoConfigureController(const Core::DevicePtr& controller)
{
    const bool hasNothingLeft = getUnavailableReason(controller, kAutoConfigure.operation) ==
                                ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE;
    if (hasNothingLeft)
        return true;

    // It takes the free drives by their order, as the latest reading, after this block's own steps, tells it.
    if (!checkSeen(controller, GuardedSource::FreeDriveOrder, m_error))
        return false;
    const std::size_t freeDrives = selectPhysicalDrives(controller, kAllDrives).drives.size();
    const Core::FailedCommands before = Core::failedCommandsSoFar();
    return kAutoConfigure.checkAvailable(controller, m_error) &&
           autoConfigure(controller, freeDrives >= kFewestDrivesForSpare) && rediscover(controller, m_error) &&
           checkNothingLeft(controller, before);
}

/// The operation takes every usable free drive and all the free space of the arrays. When a reading between its steps
/// fails, it passes over a drive or an array and still succeeds; a whole reading afterwards shows what it left, and
/// one that could not tell whether the operation is still offered does not show that nothing is. What it left after
/// one of its own readings failed, where nothing that changes failed, it passed over for that reading.
bool CAutoconfigActioneer::checkNothingLeft(const Core::DevicePtr& controller, const Core::FailedCommands& before)
{
    if (!controller->HasOperation(kAutoConfigure.operation))
        return checkRefusalReadable(controller, kAutoConfigure.operation, m_error);
    if (Core::failedCommandsSoFar().onlyReadsFailedSince(before))
        reportUnseen(m_error);
    else
        m_error.addError(CError::AutoConfigureFailed, ", free drives or free space were left unconfigured.");
    return false;
}

bool CAutoconfigActioneer::autoConfigure(const Core::DevicePtr& controller, bool assignSpares)
{
    const Core::CapabilityPtr levels =
        findArgumentClass(getCapabilities(controller, kAutoConfigure.operation), ATTR_NAME_RAID);
    if (!levels) {
        m_error.addError(CError::AutoConfigureFailed);
        return false;
    }

    const Core::CapabilityPtr level = levels->defaultInstance();
    const Step::Arguments arguments = {
        {ATTR_NAME_RAID, level ? level->value() : ATTR_VALUE_RAID_0},
        {ATTR_NAME_ASSIGN_SPARE, assignSpares ? ATTR_VALUE_ASSIGN_SPARE_TRUE : ATTR_VALUE_ASSIGN_SPARE_FALSE},
    };
    return kAutoConfigure.run(controller, arguments, m_error);
}
