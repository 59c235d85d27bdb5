#include "script/model/controller.h"

#include "common/capacity.h"
#include "common/text.h"
#include "core/device_queries.h"
#include "core/failed_commands.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "script/actioneers/configure/cleared_controller.h"
#include "script/actioneers/configure/logical_drive_section.h"
#include "script/model/drive_listings.h"
#include "script/model/field.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"
#include "script/support/seen_sources.h"

#include <algorithm>
#include <initializer_list>

using namespace Interface::Vocabulary;
using enum FieldForm;

namespace {

constexpr char kLocal[] = "Local";

/// The settings that a controller that has them publishes from reads of their own, which may fail without failing the
/// controller's read: it then says that it has the setting, and gives no value for it.
constexpr struct {
    const char* supported;
    const char* value;
    const char* keyword;
} kSettingsReadApart[] = {
    {ATTR_NAME_POWER_MODE_SUPPORTED, ATTR_NAME_POWER_MODE_OPERATIONAL, "PowerMode"},
    // Whether HBA mode starts at the next reboot, which would keep the arrays from being read.
    {ATTR_NAME_HBA_MODE_SUPPORTED, ATTR_NAME_HBA_MODE_ENABLED, "HBAMode"},
    // Whether encryption was set up in express mode, which its recovery question tells.
    {ATTR_NAME_ENCRYPTION_ENABLED, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, "Encryption"},
};

constexpr Field<Controller> kIdentityFields[] = {
    {&Controller::m_name, ATTR_NAME_MARKETING_NAME},
    {&Controller::m_serialNumber, ATTR_NAME_CONTROLLER_SERIAL_NUMBER},
    {&Controller::m_slotText, ATTR_NAME_SLOT},
    {&Controller::m_ioCabinet, ATTR_NAME_IO_CABINET},
    {&Controller::m_ioBay, ATTR_NAME_IO_BAY},
    {&Controller::m_ioChassis, ATTR_NAME_IO_CHASSIS},
    {&Controller::m_firmwareVersion, ATTR_NAME_FIRMWARE_VERSION},
    {&Controller::m_firmwareBuild, ATTR_NAME_FIRMWARE_BUILD},
    {&Controller::m_optionRomFirmwareVersion, ATTR_NAME_MERRADO_OPTION_ROM_FW_REVISION},
    {&Controller::m_optionRomFirmwareBuild, ATTR_NAME_MERRADO_OPTION_ROM_FW_BUILD},
};

constexpr Field<Controller> kFields[] = {
    {&Controller::m_firmwareFamily, ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY},
    {&Controller::m_driverName, ATTR_NAME_DRIVER_NAME},
    {&Controller::m_driverVersion, ATTR_NAME_DRIVER_VERSION},

    {&Controller::m_status, ATTR_NAME_STATUS},
    {&Controller::m_controllerState, ATTR_NAME_CONTROLLER_STATE},
    {&Controller::m_ioBypassSupported, ATTR_NAME_IO_BYPASS_SUPPORTED},
    {&Controller::m_roamingSpareSupport, ATTR_NAME_ROAMING_SPARES_SUPPORTED},
    {&Controller::m_hbaMixedModeSupported, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED},
    {&Controller::m_noBatteryWriteCacheSupport, ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE},

    {&Controller::m_encryption, ATTR_NAME_ENCRYPTION_ENABLED},
    {&Controller::m_encryptionKeyManager, ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED},
    {&Controller::m_allowPlainText, ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED},
    {&Controller::m_oneButtonMode, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE},

    {&Controller::m_cacheStatus, ATTR_NAME_CACHE_STATUS},
    {&Controller::m_splitCache, ATTR_NAME_HAS_SPLITCACHE},
    {&Controller::m_driveWriteCache, ATTR_NAME_DRIVE_WRITE_CACHE, DisplayText},
    {&Controller::m_noBatteryWriteCache, ATTR_NAME_NO_BATTERY_WRITE_CACHE, DisplayText},

    {&Controller::m_rebuildPriority, ATTR_NAME_REBUILD_PRIORITY, DisplayText},
    {&Controller::m_expandPriority, ATTR_NAME_EXPAND_PRIORITY, DisplayText},
    {&Controller::m_parallelSurfaceScanCount, ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT},
    {&Controller::m_surfaceScanDelay, ATTR_NAME_SURFACE_ANALYSIS_DELAY},
    {&Controller::m_surfaceScanDelayExtended, ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED},
    {&Controller::m_mnpDelay, ATTR_NAME_MNP_DELAY},
    {&Controller::m_irpEnable, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, DisplayText},
    {&Controller::m_dpoEnable, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, DisplayText},
    {&Controller::m_elevatorSortEnable, ATTR_NAME_ELEVATOR_SORT, DisplayText},
    {&Controller::m_queueDepth, ATTR_NAME_QUEUE_DEPTH, DisplayText},
    {&Controller::m_spareActivationMode, ATTR_NAME_PREDICTIVE_SPARE_REBUILD},
    {&Controller::m_rightPhysSupport, ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED},
    {&Controller::m_rightPhys, ATTR_NAME_RIGHT_PHYS_ENABLED},
};

bool usesSsdCaching(const Core::Device& controller)
{
    return controller.HasAttribute(ATTR_NAME_CACHE_ARRAY_COUNT) &&
           (controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_ARRAY_COUNT) != 0 ||
            controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT) != 0);
}

std::string withoutBlanks(std::string_view text)
{
    return Common::replaceAll(text, " ", "");
}

bool sitsInLaterCabinet(const Controller& lhs, const Controller& rhs)
{
    const auto isGreater = [&](std::string Controller::*part) {
        return parseInteger(lhs.*part) > parseInteger(rhs.*part);
    };
    return !lhs.m_ioCabinet.empty() && (isGreater(&Controller::m_ioCabinet) || isGreater(&Controller::m_ioBay) ||
                                        isGreater(&Controller::m_ioChassis));
}

} // namespace

Controller::Controller(const Core::DevicePtr& device) : m_device(device)
{
    readFields(*this, device, kFields);
    m_isReadCut = m_controllerState == ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR;
    m_ssdCachingNoBatteryWarning = device->IsAttributeTrue(ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING);

    if (device->IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        readFields(*this, device, kIdentityFields);
        m_isGustroFamily = m_firmwareFamily == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO;
        m_isMerradoAhci = device->HasAttributeValue(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_MERRADO_AHCI);
        readLocation();
        readUnassignedDrives();
    }
    readCacheShares();
    readOptionalSettings();
    readChildren();
}

void Controller::readLocation()
{
    m_location = kLocal;
    m_isHbaMode = m_device->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
    if (m_isHbaMode)
        m_name += " (HBA mode)";
    if (!m_serialNumber.empty())
        m_serialNumber.insert(0, "SerialNumber ");

    const bool isSlotKnown = m_slotText != ATTR_VALUE_SLOT_UNKNOWN;
    m_slotNumber = isSlotKnown ? parseInteger(m_slotText) : kUnknownSlotNumber;
    m_locationText = locationTextOf(*m_device);
}

void Controller::readUnassignedDrives()
{
    if (m_isHbaMode || m_device->IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
        m_unassignedDrives = findUnassignedDriveIds(m_device, DriveEntry::WithDetails);
    else
        m_unassignedDrives =
            getAssociatedDriveIds(m_device, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE, DriveEntry::WithDetails);

    m_unassignedDriveIds =
        getAssociatedDriveIds(m_device, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE, DriveEntry::WithInterface);
    m_4kDrives = findUnassignedDriveIds(m_device, DriveEntry::WithDetails, DriveBlocks::Native4K);
}

void Controller::readCacheShares()
{
    if (m_splitCache == ATTR_VALUE_HAS_SPLITCACHE_TRUE) {
        m_readCache = m_device->GetValueFor(ATTR_NAME_CACHE_SIZE_READ);
        m_writeCache = m_device->GetValueFor(ATTR_NAME_CACHE_SIZE_WRITE);
    } else if (!usesSsdCaching(*m_device)) {
        const CacheShares shares = splitCacheRatio(m_device->GetValueFor(ATTR_NAME_CACHE_RATIO));
        m_readCache = shares.read;
        m_writeCache = shares.write;
    }
}

void Controller::readOptionalSettings()
{
    const Core::Device& device = *m_device;
    for (const auto& setting : kSettingsReadApart) {
        if (device.IsAttributeTrue(setting.supported) && !device.HasAttribute(setting.value))
            m_unreadSettings.emplace_back(setting.keyword);
    }
    if (device.IsAttributeTrue(ATTR_NAME_POWER_MODE_SUPPORTED)) {
        m_powerModeOperational = getPowerModeText(device.GetValueFor(ATTR_NAME_POWER_MODE_OPERATIONAL));
        m_powerModeConfigured = getPowerModeText(device.GetValueFor(ATTR_NAME_POWER_MODE_CONFIGURED));
        m_powerModeWarningReboot = device.GetValueFor(ATTR_NAME_POWER_MODE_WARNING_REBOOT);
    }
    // The setting's text for a value that was not read is "Unknown".
    const bool isLatencyRead = !m_isReadCut || device.HasAttribute(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING);
    if (device.IsAttributeTrue(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED) && isLatencyRead)
        m_latency = getLatencySchedulerText(device.GetValueFor(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING));

    const auto readBootVolume = [&](const char* name, std::string& reference, bool& isUnfound) {
        const std::string identifier = device.GetValueFor(name);
        reference = getLogicalDriveNumberText(m_device, identifier);
        isUnfound = !reference.empty() && !isVolumeIdentifierOf(m_device, identifier);
    };
    readBootVolume(ATTR_NAME_BOOT_VOLUME_PRIMARY, m_bootVolumePrimary, m_isBootVolumePrimaryUnfound);
    readBootVolume(ATTR_NAME_BOOT_VOLUME_SECONDARY, m_bootVolumeSecondary, m_isBootVolumeSecondaryUnfound);
}

void Controller::readChildren()
{
    for (const Core::DevicePtr& array : Core::findChildren(m_device, ATTR_VALUE_TYPE_ARRAY))
        addArray(array);
    numberAsBlankWould();

    if (m_hbaMixedModeSupported != ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)
        return;
    for (const Core::DevicePtr& port : Core::findChildren(m_device, ATTR_VALUE_TYPE_PORT))
        addPort(port);
}

/// A blank controller gives each new logical drive the next number, and a capture makes them array by array.
void Controller::numberAsBlankWould()
{
    std::vector<std::string> cached;
    for (const Array& array : m_arrays) {
        for (const LogicalDrive& drive : array.m_logicalDrives) {
            if (drive.isCaching() && !drive.m_cachedDrive.empty())
                cached.push_back(toOneBasedText(drive.m_cachedDrive));
        }
    }

    // The logical drives as a configure numbers them on a blank controller, array by array.
    LogicalDriveNumbering blank;
    std::vector<std::string> made;
    for (Array& array : m_arrays) {
        blank.arrayNumbers.clear();
        for (LogicalDrive& drive : array.m_logicalDrives) {
            if (logicalDriveNumberRefusal(drive.m_id, blank))
                drive.m_numberOnBlank = blank.nextNumber();
            blank.addNext();
            drive.m_isCached = std::ranges::find(cached, drive.m_id) != cached.end();
            if (drive.isCaching() && !drive.m_cachedDrive.empty()) {
                const std::string cachedId = toOneBasedText(drive.m_cachedDrive);
                if (std::ranges::find(made, cachedId) == made.end())
                    drive.m_cachesLater = cachedId;
            }
            made.push_back(drive.m_id);
        }
    }
    // Once its caching array is moved, the logical drives are numbered again: none is to be renumbered as it stands.
    const auto cachesLater = [](const LogicalDrive& drive) { return !drive.m_cachesLater.empty(); };
    if (std::ranges::none_of(
            m_arrays, [&](const Array& array) { return std::ranges::any_of(array.m_logicalDrives, cachesLater); }))
        return;
    for (Array& array : m_arrays) {
        for (LogicalDrive& drive : array.m_logicalDrives)
            drive.m_numberOnBlank.clear();
    }
}

namespace {

/// The logical drive as a capture asks a configure for it.
LogicalDriveRequest requestAsCaptured(const LogicalDrive& drive)
{
    LogicalDriveRequest request{.number = drive.m_id,
                                .raid = drive.m_device->GetValueFor(ATTR_NAME_RAID),
                                .stripeBlocks = stripeSizeToBlocks(drive.m_stripeSize),
                                .sectors = drive.m_sectors};
    if (!drive.m_parityGroups.empty())
        request.parityGroups = drive.m_parityGroups;
    if (drive.m_isSizeInBlocks)
        request.sizeBlocks = drive.m_sizeBlocksAsked;
    else
        request.size = drive.m_size;
    return request;
}

/// Whether a blank controller of the array's data drives can be laid out as they were read: each of them was
/// identified, with its size, and a drive list names them all. One that has failed is as large as it was.
bool isLaidOutAsRead(const Array& array, const Core::DeviceList& drives)
{
    return array.m_areDataDrivesRead && array.m_hasOneDriveSet && !array.m_mixesInterfaces &&
           !array.m_refused.hasDataDriveGone && !drives.empty() &&
           std::ranges::all_of(
               drives, [](const Core::DevicePtr& drive) { return drive->HasAttribute(ATTR_NAME_TOTAL_BLOCKS); });
}

/// Whether the reading told all that the capture asks for it by, as one that a script builds.
bool isLayoutRead(const LogicalDrive& drive)
{
    const Core::Device& device = *drive.m_device;
    return drive.isKindRead() && !drive.isCaching() && drive.m_leastSize.empty() &&
           std::ranges::all_of(std::initializer_list<const char*>{ATTR_NAME_RAID, ATTR_NAME_USEABLE_BLOCKS,
                                                                  ATTR_NAME_DATA_OFFSET, ATTR_NAME_STRIPE_SIZE,
                                                                  ATTR_NAME_SECTORS},
                               [&](const char* name) { return device.HasAttribute(name); });
}

/// Asks the largest size of those offered, where that is less than the capture asks and at least the least size. False
/// where nothing such is offered.
bool askForLargestOf(LogicalDrive& drive, const LogicalDriveRequest& asked, const std::optional<OfferedSizes>& offered)
{
    const std::uint64_t blocks = getRequestedSizeBlocks(asked.size, asked.sizeBlocks, "0");
    if (!offered || blocks <= offered->maximum || offered->maximum < offered->minimum)
        return false;
    drive.m_sizeOfItsOwn = std::to_string(parseSize(drive.m_sizeBlocks) / kBlocksPerMebibyte);
    const std::uint64_t largest = offered->maximum / kBlocksPerMebibyte;
    // Where no whole MiB of it holds the least size, it is asked for in blocks.
    drive.m_isSizeInBlocks = largest * kBlocksPerMebibyte < offered->minimum;
    drive.m_size = std::to_string(largest);
    drive.m_sizeBlocksAsked = std::to_string(offered->maximum);
    return true;
}

/// Asks the largest size that a blank controller offers, where it offers less than the capture asks and at least its
/// least size. False where it offers no such size.
bool askForLargestOffered(LogicalDrive& drive, Schema::Array& planned, Schema::ArrayController& controller,
                          CError& errors)
{
    const LogicalDriveRequest asked = requestAsCaptured(drive);
    return askForLargestOf(drive, asked, checkOfferedSizes(planned, controller, asked, errors));
}

/// Where a blank controller makes the logical drive of the capture, as the -reset trial judges it there; nothing where
/// it does not make it at any size.
std::optional<PlacedVolumes> makeOnBlank(LogicalDrive& drive, ClearedController& blank, std::size_t array,
                                         Schema::ArrayController& controller)
{
    Schema::Array& planned = *blank.plannedLayout(array);
    CError unreported("");
    const CError::Trial takenBack(unreported); // nothing is reported, so nothing is written
    std::optional<PlacedVolumes> placed =
        checkPlannedLogicalDrive(planned, controller, requestAsCaptured(drive), blank.numberingOf(array), unreported);
    if (!placed && unreported.lastError() == CError::InvalidSize &&
        askForLargestOffered(drive, planned, controller, unreported))
        placed = checkPlannedLogicalDrive(planned, controller, requestAsCaptured(drive), blank.numberingOf(array),
                                          unreported);
    if (!placed) {
        // A read that failed tells nothing of what the twin meets.
        if (const CError::errorTypes code = unreported.lastError();
            code != CError::NoError && code != CError::CommandFailed)
            drive.m_refusalOnBlank = code;
        return std::nullopt;
    }
    drive.m_isMadeElsewhereOnBlank =
        placed->extents.empty() || placed->extents.front().offset != drive.m_device->GetNumber(ATTR_NAME_DATA_OFFSET);
    return placed;
}

/// The cache volume as a capture asks a configure for it: no strip, no sectors, which the creation settles.
LogicalDriveRequest cacheRequestAsCaptured(const LogicalDrive& drive)
{
    LogicalDriveRequest request{.number = drive.m_id,
                                .raid = drive.m_device->GetValueFor(ATTR_NAME_RAID),
                                .isCaching = true,
                                .cachedDrive = toOneBasedText(drive.m_cachedDrive),
                                .cacheWritePolicy = drive.m_device->GetValueFor(ATTR_NAME_CACHE_WRITE_POLICY)};
    if (drive.m_isSizeInBlocks)
        request.sizeBlocks = drive.m_sizeBlocksAsked;
    else
        request.size = drive.m_size;
    return request;
}

/// Whether a blank controller gives it the number of the capture, and has made the logical drive that it caches by
/// then.
bool isNumberedAsCaptured(const LogicalDrive& drive)
{
    return drive.m_numberOnBlank.empty() && drive.m_cachesLater.empty();
}

/// Whether the reading told all that the capture asks for the cache volume by.
bool isCacheLayoutRead(const LogicalDrive& drive)
{
    return drive.isKindRead() && drive.isCaching() && !drive.m_cachedDrive.empty() &&
           drive.m_device->HasAttribute(ATTR_NAME_RAID) && drive.m_device->HasAttribute(ATTR_NAME_USEABLE_BLOCKS);
}

/// As the -reset trial judges the cache volume of the capture on a blank controller that has made the logical drives
/// before it, where it caches a logical drive whose size is known there: a size beyond what is offered on that logical
/// drive is cut to the largest offered. Nothing where it is not made at any size, nor where a read that the trial
/// sends has failed since `before`, which leaves the cache volume as it was captured: that tells nothing of what the
/// twin meets.
std::optional<CheckedSection> makeCacheOnBlank(LogicalDrive& drive, const ClearedController& blank,
                                               const Core::FailedCommands& before)
{
    const LogicalDrive asCaptured = drive;
    CError unreported("");
    const CError::Trial takenBack(unreported); // nothing is reported, so nothing is written
    CheckedSection section{.request = cacheRequestAsCaptured(drive)};
    bool isMade = checkCacheVolumeOn(blank, section, unreported);
    if (!isMade && unreported.lastError() == CError::InvalidSize) {
        const int cachedNumber = parseInteger(section.request.cachedDrive);
        const std::shared_ptr<Schema::LogicalDrive> cached = blank.plannedLogicalDrive(cachedNumber);
        const Core::CapabilityPtr offer =
            cached && blank.knowsSizeOf(cachedNumber) ? blank.cachingOffer(*cached) : nullptr;
        const LogicalDriveRequest asked = cacheRequestAsCaptured(drive);
        if (offer && askForLargestOf(drive, asked,
                                     offeredCacheSizes(offer, cached->GetNumber(ATTR_NAME_USEABLE_BLOCKS), asked))) {
            // The logical drive that it caches is smaller there than where it stands.
            drive.m_isMadeElsewhereOnBlank = true;
            section = {.request = cacheRequestAsCaptured(drive)};
            isMade = checkCacheVolumeOn(blank, section, unreported);
        }
    }
    if (Core::failedCommandsSoFar().reads != before.reads) {
        drive = asCaptured;
        return std::nullopt;
    }
    if (!isMade) {
        if (const CError::errorTypes code = unreported.lastError();
            code != CError::NoError && code != CError::CommandFailed)
            drive.m_refusalOnBlank = code;
        return std::nullopt;
    }
    return section;
}

} // namespace

bool Controller::sizeAsBlankWould(bool isReadWhole)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_device.get());
    if (!controller)
        return true;
    const Core::FailedCommands before = Core::failedCommandsSoFar();
    ClearedController blank(m_device);
    // A cache volume is judged on the logical drive that it caches only where the blank controller has made every
    // logical drive before it as the capture asks, with the numbers that the capture gives them, so that the one that
    // it caches and the sizes there are known; and only where the reading left nothing of the controller out and no
    // read of the run failed, as one that a reading passes over can leave out what the cache volumes of the tree take
    // of the caching memory. Where that leaves a cache volume unjudged, the capture is not whole.
    bool isAllBeforeMade = isReadWhole;
    const bool readsFailed = before.reads != 0;
    for (Array& array : m_arrays) {
        const Core::DeviceList drives = Core::findAssociated(array.m_device, ASSOCIATION_DATA_DRIVE);
        if (!array.isKindRead() || !isLaidOutAsRead(array, drives)) {
            isAllBeforeMade = false;
            continue;
        }
        if (array.isCaching()) {
            // A caching array takes no room of another.
            if (isAllBeforeMade && readsFailed && !array.m_logicalDrives.empty())
                return false;
            if (!isAllBeforeMade)
                continue;
            const std::size_t index = blank.addArray(drives, true);
            blank.planCachingArray(drives);
            for (LogicalDrive& drive : array.m_logicalDrives) {
                if (!isCacheLayoutRead(drive) || !isNumberedAsCaptured(drive)) {
                    isAllBeforeMade = false;
                    break;
                }
                const std::optional<CheckedSection> made = makeCacheOnBlank(drive, blank, before);
                if (!made)
                    return true;
                blank.addLogicalDrives(index, 1);
                blank.planLogicalDrives(index, *made, ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
            }
            continue;
        }
        const std::size_t index = blank.addArray(drives);
        blank.planLayout(index, drives, array.m_spareDriveIds.empty() ? "" : array.m_spareRebuildMode);
        for (LogicalDrive& drive : array.m_logicalDrives) {
            // What is not known of one leaves the room of those after it unknown.
            if (!blank.plannedLayout(index) || !isLayoutRead(drive)) {
                isAllBeforeMade = false;
                break;
            }
            const std::optional<PlacedVolumes> placed = makeOnBlank(drive, blank, index, *controller);
            // The configure ends at the first that it does not make.
            if (!placed)
                return true;
            blank.addLogicalDrives(index, 1, placed->extents);
            isAllBeforeMade = isAllBeforeMade && isNumberedAsCaptured(drive);
            // Of the size that it has there, for a cache volume of it. Whether it stands on the SSD bypass path is
            // left to the run.
            CheckedSection made{.request = requestAsCaptured(drive),
                                .blocks = placed->blocks,
                                .volumes = placed->extents,
                                .driveCount = placed->driveCount,
                                .parityGroups = placed->parityGroups,
                                .stripeSize = placed->stripeSize};
            made.request.raid = placed->raid;
            blank.planLogicalDrives(index, made, ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
        }
    }
    return true;
}

void Controller::forgetWhatAGapHides(const Core::ResultList& results)
{
    for (Array& array : m_arrays) {
        array.m_isStateRead = false;
        for (LogicalDrive& drive : array.m_logicalDrives) {
            drive.m_numberOnBlank.clear();
            drive.m_refusalOnBlank.reset();
            drive.m_cachesLater.clear();
            drive.m_isCachingRead = !leftLogicalDriveUnread(drive.m_device, results);
        }
    }
}

bool Controller::matches(std::string_view reference) const
{
    const std::string wanted = Trim(reference);
    return wanted.empty() || Common::equalsIgnoringCase(wanted, Trim(m_serialNumber)) ||
           Common::equalsIgnoringCase(withoutBlanks(wanted), withoutBlanks(m_locationText));
}

bool Controller::SortPredicate(const Controller& lhs, const Controller& rhs)
{
    const bool isLocal = lhs.m_location == kLocal;
    if (isLocal != (rhs.m_location == kLocal))
        return isLocal;
    if (!isLocal)
        return lhs.m_serialNumber < rhs.m_serialNumber;
    return !sitsInLaterCabinet(lhs, rhs) && lhs.m_slotNumber <= rhs.m_slotNumber;
}

bool Controller::needsUpdatedSoftware() const
{
    return m_controllerState == ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION;
}

std::string locationTextOf(const Core::Device& controller)
{
    const std::string slot = controller.GetValueFor(ATTR_NAME_SLOT);
    const std::string cabinet = controller.GetValueFor(ATTR_NAME_IO_CABINET);
    if (cabinet.empty())
        return slot != ATTR_VALUE_SLOT_UNKNOWN ? "SLOT " + slot : "Unknown Slot";
    return "IOCABINET " + cabinet + ",IOBAY " + controller.GetValueFor(ATTR_NAME_IO_BAY) + ",IOCHASSIS " +
           controller.GetValueFor(ATTR_NAME_IO_CHASSIS) + ",SLOT " + slot;
}
