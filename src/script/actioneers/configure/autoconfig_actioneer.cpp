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
#include "operations/registry/filters/creation_filters.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "script/actioneers/configure/cleared_controller.h"
#include "script/actioneers/configure/logical_drive_creation.h"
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

/// How many logical drives of the largest size the automatic configuration makes on a planned array, one after the
/// other while the creation offers a level and the controller takes more. Where the controller takes logical drives of
/// any size the first fills the array; else each is placed by the creation's own size limits behind the one before.
std::size_t fillPlannedArray(ClearedController& view, std::size_t array, Schema::ArrayController& controller,
                             const std::string& asked, CError& errors)
{
    if (controller.IsLargeLogicalDriveSupported()) {
        view.addLogicalDrives(array, 1);
        return 1;
    }
    std::size_t made = 0;
    for (Schema::Array* planned = view.plannedLayout(array);
         planned && logicalDriveCountRefusal(controller, view.numberingOf(array).controllerCount).empty();) {
        const std::optional<std::string> level = automaticLevelOf(*planned, controller, asked);
        if (!level)
            break;
        const std::optional<PlacedVolumes> placed = placeLargest(*planned, controller, *level, errors, made > 0);
        if (!placed)
            break;
        view.addLogicalDrives(array, 1, placed->extents);
        ++made;
    }
    return made;
}

/// How many logical drives the automatic configuration makes of the drives that `view` leaves free, by its own plan of
/// the arrays, where that is known. Each array is filled with logical drives of the largest size, and then gets its
/// spare where that level takes spares; a spare that it does not take is left for the next array.
std::optional<std::size_t> madeOfFreeDrives(ClearedController& view, Schema::ArrayController& controller,
                                            CError& errors)
{
    if (!view.newArrayRefusal().empty())
        return 0;

    const auto candidates = [&] {
        Core::DeviceList fit = view.unassigned();
        fit.remove_if([&](const Core::DevicePtr& drive) {
            return !Operations::isFitToJoin(*drive, controller) || !isHealthyForNewArray(*drive, controller);
        });
        return Core::ofClass<Schema::PhysicalDrive>(fit);
    };
    // As the run counts the free drives of the controller.
    const bool assignSpare =
        selectPhysicalDrives(view.device(), kAllDrives, {.unassigned = &view.unassigned()}).drives.size() >=
        kFewestDrivesForSpare;
    const std::vector<std::string> offered = Operations::automaticRaidLevels(
        controller, Operations::planNextAutomaticArray(controller, candidates(), true).dataDrives.size());
    const std::string asked = offered.empty() ? ATTR_VALUE_RAID_0 : offered.back();

    std::size_t made = 0;
    while (view.newArrayRefusal().empty()) {
        const Operations::AutomaticArray next =
            Operations::planNextAutomaticArray(controller, candidates(), assignSpare);
        const Core::DeviceList drives(next.dataDrives.begin(), next.dataDrives.end());
        const std::size_t array = view.addArray(drives);
        view.planLayout(array, drives, "");
        Schema::Array* planned = view.plannedLayout(array);
        const std::optional<std::string> level = planned ? automaticLevelOf(*planned, controller, asked) : std::nullopt;
        const std::size_t filled = level ? fillPlannedArray(view, array, controller, asked, errors) : 0;
        if (filled == 0)
            return std::nullopt;
        made += filled;
        if (next.spare && Operations::assignsSpares(controller, *level))
            view.takeDrives({next.spare});
    }
    return made;
}

/// The numbers of the logical drives that the automatic configuration makes of the drives that the clearing frees,
/// where they are known.
std::optional<std::set<std::uint16_t>> automaticLogicalDriveNumbers(const Core::DevicePtr& device, CError& errors)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    ClearedController view(device);
    if (!controller)
        return std::nullopt;
    const std::optional<std::size_t> made = madeOfFreeDrives(view, *controller, errors);
    return made ? std::optional(numbersInTurn(*made)) : std::nullopt;
}

/// Whether the largest logical drive that the creation offers in the free space of an array that the controller holds
/// fills that space, at every level that it offers there: so it does where the controller takes logical drives of any
/// size, and else where the size is not cut to the most that the controller takes. Where it is cut, how many follow it
/// is left to the run.
bool isFilledByOne(Schema::Array& array, Schema::ArrayController& controller, CError& errors)
{
    if (controller.IsLargeLogicalDriveSupported())
        return true;
    const auto offered = std::make_shared<Core::Capability>();
    Operations::describeCreationArguments(array, controller, *offered);
    const Core::CapabilityPtr levels = offered->findClass(ATTR_NAME_RAID);
    return levels && std::ranges::all_of(levels->instanceValues(), [&](const std::string& level) {
               const std::optional<PlacedVolumes> placed = placeLargest(array, controller, level, errors, true);
               return placed && placed->blocks < Schema::LogicalDrive::MAX_LOGICAL_DRIVE_BOUNDARY;
           });
}

/// The numbers of the logical drives that the automatic configuration leaves on a controller that is not cleared and
/// gains some, where they are known: it keeps those that it holds, makes arrays of its free drives as on a cleared
/// controller, and then gives each array that it held and whose free space takes a logical drive one of the largest
/// size, which fills that space where isFilledByOne says so, while the controller takes more. Each new logical drive
/// takes the lowest number that is free, as the creation numbers it, so the gaps among the numbers of those it keeps
/// fill first.
std::optional<std::set<std::uint16_t>> gainedLogicalDriveNumbers(const Core::DevicePtr& device, CError& errors)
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

    const std::optional<std::size_t> made = madeOfFreeDrives(view, *controller, errors);
    if (!made)
        return std::nullopt;
    std::size_t count = kept + *made;
    for (const Core::DevicePtr& array : arrays) {
        if (!fillsFreeSpace->availability(*array) || !logicalDriveCountRefusal(*controller, count).empty())
            continue;
        auto* held = dynamic_cast<Schema::Array*>(array.get());
        if (!held || !isFilledByOne(*held, *controller, errors))
            return std::nullopt;
        ++count;
    }
    for (const std::uint16_t number : Operations::freeLogicalDriveNumbers(*device, count - kept))
        numbers->insert(number);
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

/// Why the automatic configuration refuses a controller that is not cleared, by the operation's own rule, where nothing
/// that its block does first can lift that. Nothing where it is offered or has nothing to do, where the blocks for it
/// may end an encryption lockout or unlock it, where the block turns off an HBA mode that only waits for the next
/// restart, or where the refusal stands for a reading that failed, which the guards of what was read report. A
/// controller that runs in HBA mode stays in it until it restarts, whatever the block sets.
std::optional<std::string> standingRefusal(Core::Device& controller, bool turnsHbaModeOff, Lifts lifts)
{
    const bool isHbaModeLifted =
        turnsHbaModeOff && !controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
    const Core::OperationPtr prototype = prototypeOf(kAutoConfigure.operation);
    if (!prototype)
        return std::nullopt;
    const Core::FilterReturn judged = prototype->availability(controller);
    if (judged)
        return std::nullopt;
    const std::string reason = judged.GetUnavailableReason();
    const bool mayBeLifted =
        reason == ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE ||
        (lifts.encryptionLockout && reason == ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT) ||
        (lifts.bootPasswordLock && reason == ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED) ||
        reason == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN ||
        (isHbaModeLifted && reason == ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
    return mayBeLifted ? std::nullopt : std::optional(reason);
}

RebuiltController rebuiltWhenCleared(const Core::DevicePtr& controller, CError& errors)
{
    return {.hasLogicalDrives = ClearedController(controller).newArrayRefusal().empty(),
            .logicalDriveNumbers = automaticLogicalDriveNumbers(controller, errors),
            .hasCachingLogicalDrives = false};
}

} // namespace

void CAutoconfigActioneer::run()
{
    // The clearing cannot be taken back, so statements that a controller would refuse after it must not get so far.
    if (m_reset && (!judgeBeforeClearing([this] { return checkTakesWhenCleared(); }) || !checkClearsNothingUnseen()))
        return;
    forEachController(Context::None, [this](const workPair& block) { return configureController(block); });
}

/// The trial reports what the run would report of the blocks' statements, and is taken back where there is none. Every
/// block is judged, for a later controller that refuses its settings does so after the first one is cleared. The
/// automatic configuration makes logical drives of the drives that the clearing frees, and none that caches on SSDs; a
/// controller that is not cleared keeps what it holds and gains logical drives where it has free drives or space.
bool CAutoconfigActioneer::checkTakesWhenCleared()
{
    CError::Trial trial(m_error);
    const std::size_t earlierErrors = m_error.errorCount();
    std::map<const Controller*, PreparationSoFar> prepared;
    const bool allBlocks = std::ranges::all_of(m_workPairs, [&](const workPair& block) {
        const bool isFirstOfController = !prepared.contains(block.controller);
        PreparationSoFar& soFar = prepared[block.controller];
        if (!logInDuringTrial(block, isFirstOfController, soFar))
            return false;
        const Core::DevicePtr& controller = block.device();
        const bool gains = !clearsOnReset(block) && offersAutoConfigure(*controller);
        const RebuiltController rebuilt =
            clearsOnReset(block)
                ? rebuiltWhenCleared(controller, m_error)
                : RebuiltController{.hasLogicalDrives = keepsSettings(*controller) || gains,
                                    .cachesOnSsd = cachesOnSsd(*controller),
                                    .logicalDriveNumbers = gains ? gainedLogicalDriveNumbers(controller, m_error)
                                                                 : keptLogicalDriveNumbers(*controller),
                                    .hasCachingLogicalDrives = Operations::hasCachingLogicalDrives(*controller),
                                    .hasCacheableDrive = keepsCacheableDrive(*controller, gains)};
        // A controller that is not cleared keeps its logical drives, and a later block finds those that the
        // automatic configuration has made.
        soFar.isCleared = clearsOnReset(block);
        soFar.holdsLogicalDrives = soFar.isFirstBlock ? !soFar.isCleared && Operations::showsLogicalDrives(*controller)
                                                      : soFar.holdsLogicalDrives || rebuilt.hasLogicalDrives;
        // The encrypted logical drives that a controller keeps stay so whatever the automatic configuration adds.
        if (!soFar.isCleared && Operations::hasEncryptedLogicalDrive(*controller))
            soFar.encryption.holdsEncryptedLogicalDrive = true;
        // An earlier block for it that sends an encryption statement leaves its encryption to the run.
        const Lifts lifts = {.encryptionLockout = !soFar.encryption.isAsItStands || mayEndEncryptionLockout(block),
                             .bootPasswordLock = !soFar.encryption.isAsItStands || mayUnlockController(block)};
        HbaModeOutcome hbaMode;
        if (!judgePreparationWhenCleared(block, *m_command, soFar, hbaMode, m_error))
            return false;
        // HBA mode keeps the arrays of a controller unread and refuses the clearing, which leaves it in that mode. A
        // block that turns the mode off may take it out of it before the automatic configuration, as the run finds,
        // unless the controller refuses that: the run reports it and goes on.
        const CommandType* hbaStatement = block.findStatement(CommandType::HBA_MODE);
        const bool turnsHbaModeOff =
            hbaStatement && hbaStatement->m_text == ATTR_VALUE_HBA_MODE_ENABLED_FALSE && !hbaMode.isRefused;
        const bool isInHbaMode =
            clearsOnReset(block) && !turnsHbaModeOff &&
            arraysKeptBackReason(controller) == ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE;
        // A later controller, which is not cleared, may refuse the automatic configuration as it stands, as one in HBA
        // mode does: the run would fail there after the first one is cleared and rebuilt.
        const std::optional<std::string> refusal =
            clearsOnReset(block) ? std::nullopt : standingRefusal(*controller, turnsHbaModeOff, lifts);
        return judgeModesWhenCleared(block, m_error) && (!(hbaMode.isSet || isInHbaMode) || refuseInHbaMode()) &&
               (!refusal || refuseAutoConfigure(*refusal)) && judgeControllerSettings(block, rebuilt, m_error);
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
    bool isLoggedIn = false;
    if (resetsAt(block) && !resetForBlock(block, *m_command, isLoggedIn, m_error))
        return false;
    if (!configureEncryption(block, *m_command, m_error, isLoggedIn) || !rediscover(controller, m_error))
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
    return kAutoConfigure.checkAvailable(controller, m_error) &&
           autoConfigure(controller, freeDrives >= kFewestDrivesForSpare) && rediscover(controller, m_error) &&
           checkNothingLeft(controller);
}

/// The operation takes every usable free drive and all the free space of the arrays. When a reading between its steps
/// fails, it passes over a drive or an array and still succeeds; a whole reading afterwards shows what it left.
bool CAutoconfigActioneer::checkNothingLeft(const Core::DevicePtr& controller)
{
    if (!controller->HasOperation(kAutoConfigure.operation))
        return true;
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
