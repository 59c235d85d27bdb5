// The health of a controller's cache and of its batteries.
#include "commands/payloads/cache.h"
#include "commands/payloads/cache_flags.h"
#include "commands/payloads/subsystem.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"

#include <bitset>

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityBit kTorbelinSupported = yetMoreFlag(31);
constexpr IdentityBit kRunsAtFailsafeSpeed = evenMoreFlag(27);

// dwCacheFlags
constexpr std::uint32_t kConfigured = 1U << 0;
constexpr std::uint32_t kTemporarilyDisabled = 1U << 1;
constexpr std::uint32_t kPermanentlyDisabled = 1U << 2;
constexpr std::uint32_t kDisabled = kTemporarilyDisabled | kPermanentlyDisabled;
constexpr std::uint32_t kValidDataFound = 1U << 3;
constexpr std::uint32_t kPossibleDataLoss = 1U << 4;
constexpr std::uint32_t kTorbelinInstalled = 1U << 16;
constexpr std::uint32_t kFlashMemoryDetached = 1U << 17;
constexpr std::uint32_t kIncompatibleModule = 1U << 19;
constexpr std::uint32_t kAnyError = 0xFFF4EFE0; // Bits 5 to 11, 13 to 15, 18 and 20 to 31.

// bCacheSupportFlags
constexpr std::uint8_t kCanWaitForRoom = 1U << 2;
constexpr std::uint8_t kCanRecoverModule = 1U << 5;

// bDetailedTorbelinHardwareStatus
constexpr std::size_t kDirtyByte = 2;
constexpr std::uint8_t kDirty = 1U << 0;

/// The gravest first.
constexpr Core::Choice kConditions[] = {
    {kIncompatibleModule, ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE},
    {kAnyError, ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_DGW},
    {kPossibleDataLoss, ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT},
    {kValidDataFound, ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE},
};

enum DisableCode : std::uint16_t { kWrongBoard = 0, kReadError = 17, kWriteError = 18 };

constexpr Core::Choice kDisableReasons[] = {
    {kWrongBoard, ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD},
    {1, ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES},
    {2, ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT},
    {3, ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES},
    {4, ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED},
    {5, ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS},
    {6, ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS},
    {7, ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER},
    {8, ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH},
    {10, ATTR_VALUE_CACHE_STATE_DISABLED_ADG_ENABLER_MISSING},
    {12, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_CAPACITOR_CHARGE_IS_LOW},
    {13, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_FLASH_MEMORY_ERASING},
    {kReadError, ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR},
    {kWriteError, ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR},
    {20, ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS},
    {21, ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST},
    {22, ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED},
    {23, ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES},
    {24, ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE},
    {25, ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES},
    {26, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_CAPACITOR_NOT_ATTACHED},
    {27, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_BACKUP_OPERATION_FAILED},
    {28, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_RESTORE_OPERATION_FAILED},
    {29, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_HARDWARE_FAILURE},
    {30, ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_CAPACITOR_CHARGE_FAILED},
    {31, ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE},
    {32, ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED},
    {33, ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR},
};

using Batteries = std::bitset<16>;

/// A cache that calls itself configured is OK, even when it also says that it is disabled.
const char* cacheStatus(std::uint32_t flags)
{
    if (flags & kConfigured)
        return ATTR_VALUE_CACHE_STATUS_OK;
    if (flags & kPermanentlyDisabled)
        return ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED;
    if (flags & kTemporarilyDisabled)
        return ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED;
    return ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED;
}

std::optional<std::uint16_t> disableCode(const CACHE_CONFIG_STATUS& cache)
{
    if (!cache.bBoardPresent || (cache.dwCacheFlags & kConfigured) || !(cache.dwCacheFlags & kDisabled))
        return std::nullopt;
    return cache.wCacheDisableCode;
}

/// Empty for a cache of which there is nothing to say.
const char* cacheState(const CACHE_CONFIG_STATUS& cache, const Identity& identity, bool isDirty)
{
    if (kRunsAtFailsafeSpeed.holdsFor(identity))
        return ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED;
    if (isDirty)
        return ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_MERRADO_CACHE;
    if (const auto conditions = Core::valuesForBits(kConditions, cache.dwCacheFlags); !conditions.empty())
        return conditions.front();
    if (const auto code = disableCode(cache))
        return Core::valueFor(kDisableReasons, *code, ATTR_VALUE_CACHE_STATE_DISABLED_RUN_DGW);
    return "";
}

void publishState(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity)
{
    const bool hasMerradoCache = kMerradoCacheSupported.holdsFor(identity) && kMerradoCacheInstalled.holdsFor(identity);
    if (hasMerradoCache)
        controller.SetAttribute(ATTR_NAME_CACHE_AUTO_REVISION, cache.bCacheAutoRev);

    const bool isDirty = hasMerradoCache && (cache.bDetailedTorbelinHardwareStatus[kDirtyByte] & kDirty) &&
                         configuredLogicalDrives(identity) != 0;
    controller.AddAttribute(ATTR_NAME_CACHE_STATE, cacheState(cache, identity, isDirty));

    // A dirty module is reported with the code of a wrong board.
    const auto code = disableCode(cache);
    if (cache.dwCacheFlags & kIncompatibleModule)
        controller.SetControllerState(ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED);
    else if (code == kReadError || code == kWriteError || (code == kWrongBoard && !isDirty))
        controller.SetControllerState(ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
}

void publishAbilities(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity)
{
    controller.SetFlag(ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE, cache.bCacheSupportFlags & kCanRecoverModule);
    controller.SetFlag(ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, cache.bCacheSupportFlags & kCanWaitForRoom);
    if (cache.bCacheSupportFlags & kCanWaitForRoom)
        controller.SetFlag(ATTR_NAME_WAIT_FOR_CACHE_ROOM, cache.bCacheConfigurationFlags & CacheFlag::kWaitsForRoom);

    controller.SetFlag(ATTR_NAME_TORBELIN_SUPPORTED, kTorbelinSupported.holdsFor(identity));
    if (kTorbelinSupported.holdsFor(identity))
        controller.SetFlag(ATTR_NAME_TORBELIN_INSTALLED, cache.dwCacheFlags & kTorbelinInstalled);
    if (cache.dwCacheFlags & kFlashMemoryDetached)
        controller.SetFlag(ATTR_NAME_FLASH_MEMORY_DETACHED, true);
}

const char* batteryStatus(const CACHE_CONFIG_STATUS& cache)
{
    if (cache.wFailedBatteries != 0)
        return ATTR_VALUE_BATTERY_STATUS_FAILED;
    const bool allCharged = Batteries(cache.wBatteryStatus).count() == cache.wBatteryCount;
    return allCharged ? ATTR_VALUE_BATTERY_STATUS_OK : ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED;
}

std::vector<std::uint8_t> batteryNumbers(Batteries batteries)
{
    std::vector<std::uint8_t> numbers;
    for (std::size_t number = 0; number < batteries.size(); ++number) {
        if (batteries[number])
            numbers.push_back(static_cast<std::uint8_t>(number));
    }
    return numbers;
}

void publishBoard(Controller& controller, const CACHE_CONFIG_STATUS& cache)
{
    controller.SetAttribute(ATTR_NAME_CACHE_STATUS, cacheStatus(cache.dwCacheFlags));
    controller.SetFlag(ATTR_NAME_CACHE_DISABLED, cache.dwCacheFlags & kDisabled);
    controller.SetAttribute(ATTR_NAME_CACHE_PARITY_READ_ERRORS, cache.wParityReadErrors);
    controller.SetAttribute(ATTR_NAME_CACHE_PARITY_WRITE_ERRORS, cache.wParityWriteErrors);
    controller.SetAttribute(ATTR_NAME_NO_BATTERY_WRITE_CACHE,
                            cache.bCacheConfigurationFlags & CacheFlag::kWritesWithoutBattery
                                ? ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED
                                : ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED);

    controller.SetAttribute(ATTR_NAME_BATTERY_PACK_COUNT, cache.wBatteryCount);
    if (cache.wBatteryCount != 0) {
        controller.SetAttribute(ATTR_NAME_BATTERY_STATUS, batteryStatus(cache));
        controller.AddList(ATTR_NAME_BATTERY_FAILED_LIST, batteryNumbers(Batteries(cache.wFailedBatteries)));
    }
}

void publishModuleMemory(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem)
{
    if (subsystem.dwTotalStructureLength > offsetof(SUBSYSTEM_PARAMETERS, wCacheModuleDataWidth))
        controller.SetAttribute(ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH, subsystem.wCacheModuleDataWidth);
    if (subsystem.dwTotalStructureLength > offsetof(SUBSYSTEM_PARAMETERS, wCacheModuleXferRate))
        controller.SetAttribute(ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE, subsystem.wCacheModuleXferRate);
}

} // namespace

void readCacheStatus(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity,
                     const SUBSYSTEM_PARAMETERS& subsystem)
{
    removeAttributes(controller,
                     {ATTR_NAME_CACHE_STATUS, ATTR_NAME_CACHE_STATE, ATTR_NAME_WAIT_FOR_CACHE_ROOM,
                      ATTR_NAME_BATTERY_PACK_COUNT, ATTR_NAME_BATTERY_STATUS, ATTR_NAME_BATTERY_FAILED_LIST});
    publishState(controller, cache, identity);
    publishAbilities(controller, cache, identity);

    controller.SetFlag(ATTR_NAME_CACHE_BOARD_PRESENT, cache.bBoardPresent);
    if (cache.bBoardPresent) {
        publishBoard(controller, cache);
        publishModuleMemory(controller, subsystem);
    }
    readCacheSizes(controller, cache, identity);
}

} // namespace Operations::ControllerInfo
