#include "sim/bmic/controller/cache.h"

#include "commands/payloads/cache.h"
#include "commands/payloads/controller_identity.h"
#include "commands/payloads/logical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/hooks.h"
#include "sim/model/stored_state.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr unsigned kControllerCache = 0; // The index that tells these commands from those for SSD caching.
constexpr std::size_t kFixedLength = offsetof(CACHE_CONFIG_STATUS, reserved1);
constexpr std::uint8_t kKiBPerMiBShift = 10;
constexpr std::uint8_t kDefaultReadPercent = 10;
constexpr std::uint8_t kCanWaitForRoom = 0x04;
constexpr std::uint8_t kCanRecoverModule = 0x20;
constexpr std::uint16_t kDisabledUntilReboot = 2;
constexpr std::uint32_t kRunsAtFailsafeSpeed = 1U << 27; // dwEvenMoreControllerFlags
constexpr std::size_t kDirtyByte = 2;                    // bDetailedTorbelinHardwareStatus
constexpr std::uint8_t kDirty = 0x01;

void putSizes(const Cache& cache, CACHE_CONFIG_STATUS& status)
{
    status.bMemorySizeShiftFactor = kKiBPerMiBShift;
    status.wTotalMemorySize = cache.size;
    status.wTotalAvailableMemorySize = cache.size;
    status.wNonBatteryBackedMemorySize = cache.sizeWithoutBattery;
    status.wReadCacheSize = cache.readSize;
    status.wWriteCacheSize = cache.writeSize;
    status.bDefaultPercentReadCache = kDefaultReadPercent;
    status.bDefaultPercentWriteCache = 100 - kDefaultReadPercent;
    if (const unsigned used = cache.readSize + cache.writeSize) {
        status.bPercentReadCache = (100 * cache.readSize + used / 2) / used;
        status.bPercentWriteCache = 100 - status.bPercentReadCache;
    }
}

void putBoard(const Cache& cache, CACHE_CONFIG_STATUS& status)
{
    status.bBoardPresent = 1;
    status.dwCacheFlags = cache.flags;
    status.wCacheDisableCode = cache.disableCode;
    status.bCacheSupportFlags = kCanWaitForRoom | (cache.recoverable ? kCanRecoverModule : 0);
    status.wBatteryCount = cache.batteries;
    status.wInstalledBatteries = (1U << std::min<unsigned>(cache.batteries, 16)) - 1;
    status.wBatteryStatus = status.wInstalledBatteries & ~(cache.unchargedBatteries | cache.failedBatteries);
    status.wFailedBatteries = cache.failedBatteries;
    status.bDetailedTorbelinHardwareStatus[kDirtyByte] = cache.holdsDirtyData ? kDirty : 0;
    putSizes(cache, status);
}

Outcome senseCache(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const auto& cache = controller.state<Cache>();

    Answer<CACHE_CONFIG_STATUS> answer(controller);
    answer->dwFixedStructureLength = kFixedLength;
    answer->wMaximumLogicalDevicesSupported = controller.maxLogicalDrives;
    answer->bCacheConfigurationFlags = cache.configurationFlags;
    answer->bDisableFlag = cache.disabledForAll || !cache.present;
    if (cache.present)
        putBoard(cache, *answer);

    if (hasManyLogicalDrives(controller))
        answer->wOffsetToExtendedCacheDisabledMap =
            answer.append(bitmapOf(cache.disabledFor, controller.maxLogicalDrives));
    else
        answer->dwCacheDisabledMap = recordFrom<KV_DWORD>(bitmapOf(cache.disabledFor, kFixedLogicalDrives));
    return answer.deliver(request);
}

std::optional<ByteView> sentDisabledMap(const BmicRequest& request, const CACHE_CONFIG_STATUS& sent)
{
    if (!hasManyLogicalDrives(request.controller))
        return bytesOfRecord(sent.dwCacheDisabledMap);
    return tailOf(request, kFixedLength, sent.wOffsetToExtendedCacheDisabledMap,
                  (request.controller.maxLogicalDrives + 7) / 8);
}

Outcome setCache(BmicRequest& request)
{
    const auto sent = request.payload<CACHE_CONFIG_STATUS>();
    const auto disabled = sentDisabledMap(request, sent);
    auto& cache = request.controller.state<Cache>();
    if (!disabled)
        return rejected("the map of logical drives lies outside the transfer");
    if (sent.wReadCacheSize + sent.wWriteCacheSize > cache.size)
        return rejected("the read and write caches exceed the memory");

    cache.readSize = sent.wReadCacheSize;
    cache.writeSize = sent.wWriteCacheSize;
    cache.configurationFlags = sent.bCacheConfigurationFlags;
    cache.disabledForAll = sent.bDisableFlag != 0;
    cache.disabledFor = numbersIn(*disabled);
    return good();
}

/// Nothing in the model is lost for good, so there is nothing to take back: the command is only accepted.
Outcome recoverModule(BmicRequest& request)
{
    const auto& cache = request.controller.state<Cache>();
    if (!cache.present || !cache.recoverable)
        return rejected("the firmware cannot recover a cache module", kInvalidOpcode);
    return good();
}

Outcome flushOrDisable(BmicRequest& request)
{
    const std::uint16_t disable = request.payload<FLUSH_DISABLE_CACHE>().wDisableFlag;
    if (disable > 1)
        return rejected("neither flush nor disable");

    if (disable) {
        auto& cache = request.controller.state<Cache>();
        cache.flags = (cache.flags & ~Cache::kConfigured) | Cache::kTemporarilyDisabled;
        cache.disableCode = kDisabledUntilReboot;
    }
    return good();
}

/// Transformations borrow their memory from the cache.
Outcome senseExpansionAbility(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const auto& cache = controller.state<Cache>();

    Answer<SENSE_EXPANSION_ABILITY> answer(controller);
    answer->dwFixedStructureLength = offsetof(SENSE_EXPANSION_ABILITY, reserved1);
    answer->wMaximumLogicalDevicesSupported = controller.maxLogicalDrives;
    answer->dwExpansionMemorySize = cache.present ? cache.transformationSize << kKiBPerMiBShift : 0;
    if (hasManyLogicalDrives(controller))
        answer->wOffsetToExtendedTransformationCapabilityStatus = answer.appendArray(controller.maxLogicalDrives, 1);
    return answer.deliver(request);
}

void enableAfterReboot(Controller& controller)
{
    auto& cache = controller.state<Cache>();
    if (cache.disableCode == kDisabledUntilReboot) {
        cache.flags = (cache.flags & ~Cache::kTemporarilyDisabled) | Cache::kConfigured;
        cache.disableCode = 0;
    }
}

void followRenumbering(Controller& controller, const Numbers& newNumbers)
{
    Numbers& disabled = controller.state<Cache>().disabledFor;
    for (unsigned& number : disabled) {
        if (number < newNumbers.size())
            number = newNumbers[number];
    }
    std::ranges::sort(disabled);
}

/// The controller keeps the accelerator setting by number, and a twin starts with that of its mirror, not with
/// whatever was left for its number.
void inheritAccelerator(Controller& controller, unsigned mirror, unsigned twin)
{
    Numbers& disabled = controller.state<Cache>().disabledFor;
    std::erase(disabled, twin);
    if (contains(disabled, mirror))
        disabled.insert(std::ranges::upper_bound(disabled, twin), twin);
}

/// The identify data tell of a module that runs at its failsafe speed.
void announceSpeed(const Controller& controller, IDENTIFY_CONTROLLER& identity)
{
    const auto& cache = controller.state<Cache>();
    if (cache.present && cache.failsafeSpeed)
        identity.dwEvenMoreControllerFlags |= kRunsAtFailsafeSpeed;
}

const StoredState<Controller, Cache> kStored;
const AmendIdentity kIdentity{announceSpeed};
const OnRestart kRestart{enableAfterReboot};
const OnVolumesRenumbered kRenumbered{followRenumbering};
const OnVolumeSplit kSplit{inheritAccelerator};

const BmicCommands kCommands{
    {0x59, Direction::In, senseExpansionAbility},
    {0xC0, Direction::Out, setCache, sizeof(CACHE_CONFIG_STATUS), indexLowIs<kControllerCache>},
    {0xC1, Direction::In, senseCache, 0, indexLowIs<kControllerCache>},
    {0xC3, Direction::None, recoverModule},
    {0xC2, Direction::Out, flushOrDisable, sizeof(FLUSH_DISABLE_CACHE::wDisableFlag)},
};

} // namespace

void Cache::describe(Keys& keys)
{
    keys("present", present);
    keys("flags", flags);
    keys("disableCode", disableCode);
    keys("size", size);
    keys("sizeWithoutBattery", sizeWithoutBattery);
    keys("readSize", readSize);
    keys("writeSize", writeSize);
    keys("transformationSize", transformationSize);
    keys("batteries", batteries);
    keys("unchargedBatteries", unchargedBatteries);
    keys("failedBatteries", failedBatteries);
    keys("configurationFlags", configurationFlags);
    keys("disabledForAll", disabledForAll);
    keys("recoverable", recoverable);
    keys("failsafeSpeed", failsafeSpeed);
    keys("holdsDirtyData", holdsDirtyData);

    Numbers fromOne = disabledFor;
    for (unsigned& number : fromOne)
        ++number;
    keys("disabledFor", fromOne);
    if (contains(fromOne, 0))
        keys.refuse("logical drives are numbered from 1");
    for (unsigned& number : fromOne)
        --number;
    disabledFor = fromOne;
}

} // namespace Sim
