#include "operations/config/cache/array_accelerator.h"

#include "commands/bmic/controller_commands.h"
#include "commands/payloads/cache_flags.h"
#include "core/change_record.h"
#include "core/device_queries.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/cache/cache_ratio.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/registry/filters/controller_filters.h"
#include "schema/array/logical_drive.h"
#include "schema/capability_mask.h"

#include <algorithm>
#include <utility>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::DeviceOperation;
using Schema::ArrayController;

namespace {

constexpr std::uint16_t kCapacitorNotAttached = 26; // wCacheDisableCode
constexpr std::uint16_t kRatioStep = 5;
constexpr std::uint16_t kCoarseRatioStep = 50;

struct CacheSwitch {
    const char* name;
    const char* on;
    const char* off;
    std::uint8_t flag;
};

constexpr CacheSwitch kWaitForRoom = {ATTR_NAME_WAIT_FOR_CACHE_ROOM, ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE,
                                      ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE, CacheFlag::kWaitsForRoom};
constexpr CacheSwitch kWriteWithoutBattery = {
    ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED,
    ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED, CacheFlag::kWritesWithoutBattery};

bool isOn(const CacheSwitch& setting, const ArrayController& controller)
{
    return controller.HasAttributeValue(setting.name, setting.on);
}

const char* currentValue(const CacheSwitch& setting, const ArrayController& controller)
{
    return isOn(setting, controller) ? setting.on : setting.off;
}

bool canWriteWithoutBattery(const ArrayController& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE);
}

bool hasBattery(const ArrayController& controller)
{
    return controller.GetNumber(ATTR_NAME_BATTERY_PACK_COUNT) != 0;
}

bool usesSsdCaching(const ArrayController& controller)
{
    return std::ranges::any_of(findLogicalDrives(controller),
                               [](const auto& drive) { return isCacheVolume(*drive) || isPrimaryLun(*drive); });
}

// Availability

/// A cache that only lacks its capacitor can still be told to write without one.
bool isDisabledForGood(ArrayController& controller)
{
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    return controller.IsAttributeTrue(ATTR_NAME_CACHE_DISABLED) && sense.execute(controller) &&
           sense.payload().wCacheDisableCode != kCapacitorNotAttached;
}

/// What the controller is fitted with: a cache board where it needs one, and a battery that was not pulled out.
Core::FilterReturn checkCacheFitted(const ArrayController& controller)
{
    if (!controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT)) {
        return Core::available().require(
            needsNoCacheBoard(controller), ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT,
            "No cache board found - ATTR_NAME_CACHE_BOARD_PRESENT != ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE");
    }
    return Core::available().refuseIf(
        controller.HasAttributeValue(ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED),
        ATTR_VALUE_UNAVAILABLE_REASON_BATTERY_WAS_HOT_REMOVED);
}

Core::FilterReturn checkCacheBoard(ArrayController& controller)
{
    Core::FilterReturn fitted = checkCacheFitted(controller);
    if (!fitted || !controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT))
        return fitted;
    return fitted.refuseIf(isDisabledForGood(controller), ATTR_VALUE_UNAVAILABLE_REASON_CACHE_DISABLED);
}

/// Whether the controller takes cache operations at all, in a state that lets it.
Core::FilterReturn checkCacheOperations(ArrayController& controller)
{
    return Core::available()
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "Cache Operations not supported - ATTR_NAME_CACHE_OPERATIONS_SUPPORTED = "
                  "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE")
        .require(FilterControllerStatus(), controller);
}

bool cachesOnSsdUnprotected(const ArrayController& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_BATTERY_PACK_COUNT, "0") && isOn(kWriteWithoutBattery, controller) &&
           usesSsdCaching(controller);
}

Core::FilterReturn requireCacheableDrive(bool hasCacheableDrive)
{
    return Core::available().require(
        hasCacheableDrive, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
        "No cacheable volumes - ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA && "
        "!ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN && !ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
}

// Arguments

bool canChangeRatio(const ArrayController& controller, bool hasCachingLogicalDrives)
{
    return controller.IsAttributeFalse(ATTR_NAME_HAS_SPLITCACHE) && !hasCachingLogicalDrives &&
           controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT) &&
           (hasBattery(controller) || isOn(kWriteWithoutBattery, controller));
}

void addReadPercent(Core::Capability& root, const ArrayController& controller)
{
    Core::Capability& percent = root.addRange(ATTR_NAME_CACHE_RATIO_READ_PERCENT, Core::InstanceType::Numeric, 0,
                                              static_cast<std::uint16_t>(maximumReadCachePercent(controller)));
    const bool isCoarse = controller.IsAttributeTrue(ATTR_NAME_ALTERNATE_ORX_CACHE_ALGORITHM);
    percent.SetAttribute(ATTR_NAME_CACHE_RATIO_INCREMENT, isCoarse ? kCoarseRatioStep : kRatioStep);

    const auto offer = [&](const char* attribute, Core::InstanceMarks marks) {
        if (const auto ratio = parseCacheRatio(controller.GetValueFor(attribute)))
            percent.addInstance(std::to_string(static_cast<unsigned>(ratio->read)), marks);
    };
    offer(ATTR_NAME_CACHE_RATIO, Core::kCurrent);
    offer(ATTR_NAME_DEFAULT_CACHE_RATIO, Core::kDefault);
}

void addCacheableDrives(Core::Capability& root, const ArrayController& controller)
{
    Core::Capability& drives = root.addClass(
        ATTR_NAME_UNIQUE_ID,
        {.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple, .action = Core::Action::Both});
    for (const Core::DevicePtr& drive : findLogicalDrives(controller)) {
        if (!isCacheableLogicalDrive(*drive) || !drive->HasAttribute(ATTR_NAME_ARRAY_ACCELERATOR))
            continue;
        const bool has = drive->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
        drives.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID), {.isDefault = has, .isCurrent = has});
    }
}

void addSwitches(Core::Capability& root, const ArrayController& controller)
{
    if (canWriteWithoutBattery(controller) && controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT)) {
        root.addChoices(kWriteWithoutBattery.name, {kWriteWithoutBattery.off, kWriteWithoutBattery.on},
                        kWriteWithoutBattery.off, currentValue(kWriteWithoutBattery, controller));
    }
    if (!Schema::capabilityMask().m_EnablePLIMMasking && controller.HasAttribute(kWaitForRoom.name)) {
        root.addChoices(kWaitForRoom.name, {kWaitForRoom.on, kWaitForRoom.off}, kWaitForRoom.off,
                        currentValue(kWaitForRoom, controller));
    }
}

// The change

/// Leaves `ratio` empty when the request names none.
Core::OperationReturn readRatio(const DeviceOperation& request, const ArrayController& controller,
                                std::optional<CacheRatio>& ratio)
{
    const bool byPercent = request.hasArgument(ATTR_NAME_CACHE_RATIO_READ_PERCENT);
    const char* name = byPercent ? ATTR_NAME_CACHE_RATIO_READ_PERCENT : ATTR_NAME_CACHE_RATIO;
    if (!request.hasArgument(name))
        return Core::success();
    if (Core::OperationReturn changeable =
            WriteManageArrayAccelerator::judgeShareChange(controller, hasCachingLogicalDrives(controller));
        !changeable)
        return changeable;

    const std::string text = request.getArgumentValue(name);
    ratio = byPercent ? parseReadPercent(text) : parseCacheRatio(text);
    return ratio ? Core::success() : Core::invalidArgument(name);
}

void applySwitch(const CacheSwitch& setting, const DeviceOperation& request, CACHE_CONFIG_STATUS& configuration)
{
    for (const std::string& value : request.getArgumentValues(setting.name, DeviceOperation::ABSOLUTE)) {
        if (value == setting.on)
            configuration.bCacheConfigurationFlags |= setting.flag;
        else if (value == setting.off)
            configuration.bCacheConfigurationFlags &= ~setting.flag;
    }
}

/// SSD caching works through the accelerator of the primary. Its cache volume, and the bypass path, do without.
void enforceRoles(const ArrayController& controller, DriveMap& accelerated)
{
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(controller)) {
        if (!hasMapNumber(*drive))
            continue;
        // The order matters: a primary that also bypasses keeps its accelerator.
        // NOLINTBEGIN(bugprone-branch-clone)
        if (isCacheVolume(*drive))
            accelerated.clear(drive->GetDriveNumber());
        else if (isPrimaryLun(*drive))
            accelerated.set(drive->GetDriveNumber());
        else if (usesIoBypass(*drive))
            accelerated.clear(drive->GetDriveNumber());
        // NOLINTEND(bugprone-branch-clone)
    }
}

/// A logical drive named with an action that the map knows. Any other argument is passed over.
bool selectsDrive(const DeviceOperation::Argument& argument)
{
    constexpr DeviceOperation::EnAction kSelections[] = {DeviceOperation::ABSOLUTE, DeviceOperation::REMOVE,
                                                         DeviceOperation::RELATIVE_ADD,
                                                         DeviceOperation::RELATIVE_REMOVE};
    return argument.name == ATTR_NAME_UNIQUE_ID &&
           std::ranges::find(kSelections, argument.action) != std::end(kSelections);
}

LogicalDriveMap selectedDrives(const DeviceOperation& request, const ArrayController& controller)
{
    LogicalDriveMap accelerated(controller);
    addEnabledAcceleratorBits(controller, accelerated, Accelerated::NotByChoice);

    bool hasPresentState = false;
    for (const auto& argument : request.arguments()) {
        if (!selectsDrive(argument))
            continue;
        const auto& [name, value, action] = argument;
        const bool isRelative = action == DeviceOperation::RELATIVE_ADD || action == DeviceOperation::RELATIVE_REMOVE;
        if (isRelative && !std::exchange(hasPresentState, true))
            addEnabledAcceleratorBits(controller, accelerated, Accelerated::All);

        const auto drive = Core::descendant<Schema::LogicalDrive>(controller, {{ATTR_NAME_UNIQUE_ID, value}});
        if (!drive || !hasMapNumber(*drive))
            continue;
        if (action == DeviceOperation::ABSOLUTE || action == DeviceOperation::RELATIVE_ADD)
            accelerated.set(drive->GetDriveNumber());
        else
            accelerated.clear(drive->GetDriveNumber());
    }
    enforceRoles(controller, accelerated);
    return accelerated;
}

/// Nothing when the map is to stay as it was sensed.
std::optional<LogicalDriveMap> newAcceleratorMap(const DeviceOperation& request, const ArrayController& controller,
                                                 bool ratioChanges)
{
    if (std::ranges::any_of(request.arguments(), selectsDrive))
        return selectedDrives(request, controller);
    if (!ratioChanges)
        return std::nullopt;

    LogicalDriveMap accelerated(controller);
    addEnabledAcceleratorBits(controller, accelerated, Accelerated::All);
    return accelerated;
}

/// Posted writes that a power failure would lose are held only on request, or for SSD caching.
void giveUnprotectedMemoryToReads(const ArrayController& controller, CACHE_CONFIG_STATUS& configuration)
{
    const bool hasGoodBattery =
        hasBattery(controller) && controller.HasAttributeValue(ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK);
    const bool isRequested =
        canWriteWithoutBattery(controller) && (configuration.bCacheConfigurationFlags & kWriteWithoutBattery.flag);
    if (!hasGoodBattery && !isRequested && !usesSsdCaching(controller) && configuration.wWriteCacheSize != 0)
        applyCacheRatio(configuration, {.read = 100, .write = 0});
}

} // namespace

Core::FilterReturn WriteManageArrayAccelerator::availability(ArrayController& controller) const
{
    return checkCacheBoard(controller)
        .refuseIf(cachesOnSsdUnprotected(controller), ATTR_VALUE_UNAVAILABLE_REASON_MELVORN_PRESENT_WITHOUT_BATTERY,
                  "Cannot change the array accel settings when Melvorns is ON with no battery and NBWC enabled",
                  "Replace or reconnect the battery")
        .require(checkCacheOperations(controller))
        .require(FilterConfiguredController(), controller)
        .require(requireCacheableDrive(hasCacheableLogicalDrive(controller)));
}

bool WriteManageArrayAccelerator::refusesForWhatItHolds(const ArrayController& controller)
{
    return (!controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT) && !needsNoCacheBoard(controller)) ||
           cachesOnSsdUnprotected(controller) || controller.IsAttributeFalse(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED) ||
           !hasCacheableLogicalDrive(controller);
}

bool WriteManageArrayAccelerator::isSettledBy(const ArrayController& controller,
                                              const Core::DeviceList& readLogicalDrives)
{
    const auto has = [&](auto isOfKind) {
        return std::ranges::any_of(readLogicalDrives, [&](const Core::DevicePtr& drive) { return isOfKind(*drive); });
    };
    const bool mayCacheOnSsdUnprotected =
        controller.HasAttributeValue(ATTR_NAME_BATTERY_PACK_COUNT, "0") && isOn(kWriteWithoutBattery, controller);
    const bool isSsdCachingRead =
        has([](const Core::Device& drive) { return isCacheVolume(drive) || isPrimaryLun(drive); });
    return has(isCacheableLogicalDrive) && (!mayCacheOnSsdUnprotected || isSsdCachingRead);
}

Core::FilterReturn WriteManageArrayAccelerator::judgeWhateverItHolds(ArrayController& controller, bool cachesOnSsd)
{
    // A cache that is off is judged by a read of why, and SSD caching may refuse before the rest.
    Core::FilterReturn result = checkCacheFitted(controller);
    if (!result || controller.IsAttributeTrue(ATTR_NAME_CACHE_DISABLED) || cachesOnSsd)
        return result;
    return result.require(checkCacheOperations(controller));
}

void WriteManageArrayAccelerator::describeArguments(ArrayController& controller, Core::Capability& root)
{
    if (canChangeRatio(controller, hasCachingLogicalDrives(controller)))
        addReadPercent(root, controller);
    addCacheableDrives(root, controller);
    addSwitches(root, controller);
}

Core::FilterReturn WriteManageArrayAccelerator::judgeRebuilt(ArrayController& controller, bool cachesOnSsd,
                                                             bool hasCacheableDrive)
{
    // Only SSD caching without a battery can refuse for what the run sets.
    const bool mayCacheUnprotected = cachesOnSsd && controller.HasAttributeValue(ATTR_NAME_BATTERY_PACK_COUNT, "0");
    Core::FilterReturn result = checkCacheFitted(controller);
    if (!result || controller.IsAttributeTrue(ATTR_NAME_CACHE_DISABLED) || mayCacheUnprotected)
        return result;
    return result.require(checkCacheOperations(controller)).require(requireCacheableDrive(hasCacheableDrive));
}

Core::CapabilityPtr WriteManageArrayAccelerator::offerWhenRebuilt(const ArrayController& controller,
                                                                  bool hasCachingLogicalDrives)
{
    auto root = std::make_shared<Core::Capability>();
    if (canChangeRatio(controller, hasCachingLogicalDrives))
        addReadPercent(*root, controller);
    addSwitches(*root, controller);
    return root;
}

/// SSD caching keeps its tables in the cache, so its shares stay as they are.
Core::OperationReturn WriteManageArrayAccelerator::judgeShareChange(const ArrayController& controller,
                                                                    bool hasCachingLogicalDrives)
{
    if (hasCachingLogicalDrives)
        return Core::refusal(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_VXBRANTEL);
    if (controller.IsAttributeTrue(ATTR_NAME_HAS_SPLITCACHE))
        return Core::refusal(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE);
    return Core::success();
}

Core::OperationReturn WriteManageArrayAccelerator::visit(ArrayController& controller)
{
    std::optional<CacheRatio> ratio;
    Core::OperationReturn result = readRatio(*this, controller, ratio);
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    if (!result || !executeAndReport(sense, controller, result))
        return result;

    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(sense.buffer());
    if (ratio)
        applyCacheRatio(set.payload(), *ratio);
    if (controller.HasAttribute(kWaitForRoom.name))
        applySwitch(kWaitForRoom, *this, set.payload());
    if (canWriteWithoutBattery(controller))
        applySwitch(kWriteWithoutBattery, *this, set.payload());
    giveUnprotectedMemoryToReads(controller, set.payload());

    const auto accelerated = newAcceleratorMap(*this, controller, ratio.has_value());
    if (accelerated && !storeAcceleratorMap(set.buffer(), controller, *accelerated))
        return Core::failure();

    const Core::ChangeRecord::Unchanging asSensed(std::ranges::equal(set.buffer().bytes(), sense.buffer().bytes()));
    executeAndReport(set, controller, result);
    return result;
}

} // namespace Operations
