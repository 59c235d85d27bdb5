// The one procedure by which logical drives are deleted on a controller.

#include "commands/bmic/controller_commands.h"
#include "commands/bmic/ssd_cache_commands.h"
#include "common/sync/signals_held_back.h"
#include "common/text.h"
#include "core/change_record.h"
#include "core/device_queries.h"
#include "core/device_sort.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/boot_settings.h"
#include "schema/array/disabled_signatures.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"

#include <algorithm>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

using DrivePtr = std::shared_ptr<LogicalDrive>;
using Drives = std::list<DrivePtr>;

/// What a deletion that went on left undone, by the numbers of the logical drives concerned.
struct LeftBehind {
    std::vector<std::uint16_t> bootVolumes; ///< Deleted drives that the boot settings may still name.
    std::vector<std::uint16_t> contents;    ///< Deleted drives whose old contents the host may still recognise.
    /// Caches that stay, though their pairing with the drive that they cached is gone.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> caches; ///< Each cache and the drive that it cached.
    std::vector<std::uint16_t> deleted;                          ///< The drives that were deleted.
};

bool isCacheArray(const std::shared_ptr<Array>& array)
{
    return array->HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
}

bool isCached(const LogicalDrive& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}

bool isCache(const LogicalDrive& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
}

Drives::const_iterator findByNumber(const Drives& drives, const std::string& number)
{
    return std::ranges::find_if(
        drives, [&](const DrivePtr& drive) { return drive->HasAttributeValue(ATTR_NAME_DRIVE_NUMBER, number); });
}

// The order of deletion

/// From the highest offset down, so that an array never has a hole in it.
Drives drivesFromTheBack(Core::Device& device)
{
    auto drives = Core::descendants<LogicalDrive>(device);
    sortDevicesByAttribute(drives.begin(), drives.end(),
                           {.m_attributeName = ATTR_NAME_DATA_OFFSET, .m_descending = true});
    return {drives.begin(), drives.end()};
}

/// A cached drive takes its cache with it, and the cache array must not get a hole either. So the cached drives go
/// first, in the order of their caches. False when a cache that is to stay lies behind one that is to go.
bool putCachedDrivesFirst(Drives& drives, Array& cacheArray)
{
    Drives cached;
    Drives uncached;
    for (const DrivePtr& drive : drives)
        (isCached(*drive) ? cached : uncached).push_back(drive);

    Drives ordered;
    for (const DrivePtr& cache : drivesFromTheBack(cacheArray)) {
        if (cached.empty())
            break;
        const auto owner = findByNumber(cached, cache->GetValueFor(ATTR_NAME_PRIMARY_LUN));
        if (owner == cached.end())
            return false;
        ordered.splice(ordered.end(), cached, owner);
    }
    ordered.splice(ordered.end(), cached); // Those whose cache was not found.
    ordered.splice(ordered.end(), uncached);
    drives = std::move(ordered);
    return true;
}

// Boot settings. A failure here does not hold up the deletion; the deletion names each drive that the settings may
// still name.

/// Deletes the drive's configuration once the boot settings no longer name it, and names them again where the
/// deletion fails. `isNoLongerBootVolume` is set where that failed, which leaves the drive and only the setting
/// changed.
Core::OperationReturn deleteOutOfBootSettings(LogicalDrive& drive, LeftBehind& left, bool& isNoLongerBootVolume)
{
    const BootSettingsHandOver removal = handOverBootSettings(drive, nullptr);
    Core::OperationReturn deleted = drive.DeleteLogicalDriveConfiguration();
    if (deleted && removal.mayStillName)
        left.bootVolumes.push_back(drive.GetDriveNumber());
    else if (!deleted && removal.former && !restoreBootSettings(drive, removal))
        isNoLongerBootVolume = removal.isWritten;
    return deleted;
}

void noteBootVolumeChangeLeft(LogicalDrive& drive)
{
    Core::changesOfThisRun().noteChangeLeft(*findController(drive), OPERATION_WRITE_SET_BOOT_VOLUME);
}

// Caches

/// A cache that stays behind holds up nothing, but caches nothing either, and takes room on its array: it is told.
/// A cache is no boot volume that the tool offers, but a script may name any volume by its identifier.
void deleteCacheOf(LogicalDrive& drive, LeftBehind& left)
{
    const std::string number = drive.GetValueFor(ATTR_NAME_CACHE_LUN);
    const auto cache = Core::descendant<LogicalDrive>(findController(drive), {{ATTR_NAME_DRIVE_NUMBER, number}});
    if (!cache)
        return;
    bool isNoLongerBootVolume = false;
    if (deleteOutOfBootSettings(*cache, left, isNoLongerBootVolume))
        return;
    left.caches.emplace_back(cache->GetDriveNumber(), drive.GetDriveNumber());
    if (isNoLongerBootVolume)
        noteBootVolumeChangeLeft(*cache);
}

Core::OperationReturn removeCaches(const Drives& drives, bool forced, LeftBehind& left)
{
    for (const DrivePtr& drive : drives) {
        if (drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED))
            continue;
        Core::OperationReturn result = drive->DestroySSDCacheRelation(forced);
        if (!result.IsSuccess() && !forced)
            return result; // The cache may hold the only copy of some data.
        if (isCached(*drive))
            deleteCacheOf(*drive, left);
    }
    return Core::success();
}

// The deletion itself

/// A drive that survives must still mount and boot, so a failure takes back what was changed for it. What the
/// deletion of a drive left undone is added to `left`.
Core::OperationReturn deleteDrive(const DrivePtr& drive, LeftBehind& left)
{
    bool isNoLongerBootVolume = false;
    Core::OperationReturn result = deleteWithSignaturesDisabled({&drive, 1}, [&] {
        Core::OperationReturn deleted = deleteOutOfBootSettings(*drive, left, isNoLongerBootVolume);
        if (deleted)
            left.deleted.push_back(drive->GetDriveNumber());
        return deleted;
    });
    // Told apart from the deletion, which did not happen: its marks are off again, and only the setting stays changed.
    if (isNoLongerBootVolume)
        noteBootVolumeChangeLeft(*drive);
    if (result.HasAttribute(ATTR_NAME_OPERATION_CONTENTS_LEFT))
        left.contents.push_back(drive->GetDriveNumber());
    return result;
}

Core::OperationReturn deleteDrives(const Drives& drives, bool forced, bool skipCaching, LeftBehind& left)
{
    Core::OperationReturn result = skipCaching ? Core::success() : removeCaches(drives, forced, left);
    for (const DrivePtr& drive : drives) {
        if (result.IsSuccess())
            result = deleteDrive(drive, left);
    }
    return result;
}

Core::OperationReturn deleteLogicalDrives(Core::Device& device, bool forced, bool skipCaching, LeftBehind& left);

/// The cache arrays go first, which leaves the drives of the other arrays without caches.
Core::OperationReturn deleteArrayByArray(Core::Devices<Array> arrays, bool forced, LeftBehind& left)
{
    std::stable_partition(arrays.begin(), arrays.end(), isCacheArray);
    Core::OperationReturn result;
    for (const auto& array : arrays) {
        if (result.IsSuccess())
            result = deleteLogicalDrives(*array, forced, !isCacheArray(array), left);
    }
    return result;
}

Core::OperationReturn deleteLogicalDrives(Core::Device& device, bool forced, bool skipCaching, LeftBehind& left)
{
    const auto arrays = Core::descendants<Array>(device);
    const bool isArray = device.IsType(Array::kType);
    const bool holdsCaches = std::ranges::any_of(arrays, isCacheArray);
    if (holdsCaches && !isArray)
        return deleteArrayByArray(arrays, forced, left);

    Drives drives = drivesFromTheBack(device);
    if (isArray && !holdsCaches && !skipCaching) {
        const auto cacheArray = findCacheArray(device);
        if (cacheArray && !putCachedDrivesFirst(drives, *cacheArray))
            return Core::failure();
    }

    Core::OperationReturn result = deleteDrives(drives, forced, skipCaching, left);
    rescanBusAfterWrite(device);
    return result;
}

} // namespace

Core::OperationReturn LogicalDrive::DestroySSDCacheRelation(bool forced)
{
    Core::OperationReturn result;
    if (!isCached(*this) && !isCache(*this))
        return result;

    // Read as 0, a missing number would name another drive's cache.
    const char* cacheNumber = isCache(*this) ? ATTR_NAME_DRIVE_NUMBER : ATTR_NAME_CACHE_LUN;
    if (!HasAttribute(cacheNumber))
        return Core::failure();

    using Mode = SetSSDCacheDestroy::Mode;
    SetSSDCacheDestroy destroy(forced ? Mode::Forced : Mode::Safe, GetNumber<std::uint16_t>(cacheNumber));
    executeAndReport(destroy, *this, result);
    return result;
}

Core::OperationReturn LogicalDrive::DeleteLogicalDriveConfiguration()
{
    return DeleteLogicalDriveConfiguration(*this, GetDriveNumber());
}

Core::OperationReturn LogicalDrive::DeleteLogicalDriveConfiguration(BMICDevice& transport, std::uint16_t driveNumber)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(driveNumber);
    if (!executeAndReport(sense, transport, result))
        return result;

    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(driveNumber, sense.buffer());
    set.payload().wAssignedDrives = 0;
    Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
    executeAndReport(set, transport, result);
    return result;
}

Core::OperationReturn LogicalDrive::DeleteLogicalDrives(Core::Device& device, bool forced, bool skipCaching)
{
    LeftBehind left;
    Core::OperationReturn result = deleteLogicalDrives(device, forced, skipCaching, left);
    const auto listed = [&](std::string_view name, std::span<const std::uint16_t> drives) {
        if (drives.empty())
            return;
        std::vector<std::string> numbers;
        numbers.reserve(drives.size());
        for (const std::uint16_t number : drives)
            numbers.push_back(std::to_string(number));
        result = std::move(result).with(name, Common::join(numbers, ","));
    };
    listed(ATTR_NAME_OPERATION_BOOT_VOLUMES_LEFT, left.bootVolumes);
    listed(ATTR_NAME_OPERATION_CONTENTS_LEFT, left.contents);
    // A cached drive whose own deletion failed, or was not reached, stays beside its cache.
    std::vector<std::uint16_t> ofDeleted;
    std::vector<std::uint16_t> ofKept;
    for (const auto& [cache, cached] : left.caches)
        (std::ranges::find(left.deleted, cached) != left.deleted.end() ? ofDeleted : ofKept).push_back(cache);
    listed(ATTR_NAME_OPERATION_CACHES_LEFT, ofDeleted);
    listed(ATTR_NAME_OPERATION_CACHES_UNPAIRED, ofKept);
    return result;
}

} // namespace Schema
