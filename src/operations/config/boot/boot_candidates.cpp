#include "operations/config/boot/boot_candidates.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

bool hasBootableStatus(const Core::Device& volume)
{
    return !volume.HasAnyAttributeValue(
        ATTR_NAME_STATUS, {ATTR_VALUE_STATUS_FAILED, ATTR_VALUE_STATUS_NOT_CONFIGURED,
                           ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED, ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
                           ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT,
                           ATTR_VALUE_STATUS_EJECTED, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS});
}

bool isBootableLogicalDrive(const Core::Device& drive)
{
    return hasBootableStatus(drive) &&
           !drive.HasAnyAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                       {ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE,
                                        ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP,
                                        ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN});
}

bool isBootablePhysicalDrive(const Core::Device& drive)
{
    const bool isUnusable = drive.HasAnyAttributeValue(
        ATTR_NAME_STATUS,
        {ATTR_VALUE_STATUS_NOT_SUPPORTED, ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
         ATTR_VALUE_STATUS_ERASE_COMPLETED, ATTR_VALUE_STATUS_ERASE_FAILED, ATTR_VALUE_STATUS_ERASE_ABORTED,
         ATTR_VALUE_STATUS_SIZE_NOT_VALID, ATTR_VALUE_STATUS_FAILED});
    return drive.IsAttributeTrue(ATTR_NAME_DRIVE_EXPOSED_TO_OS) && !isUnusable &&
           !drive.HasAttributeValue(ATTR_NAME_DRIVE_UNIQUE_ID, kNoBootVolume);
}

/// The devices of one type, as something to boot from.
struct Candidates {
    const char* type;
    const char* identifier;
    bool (*isBootable)(const Core::Device&);

    bool existOn(const Core::Device& controller) const { return Core::findDescendant(controller, type) != nullptr; }

    void addTo(Core::Capability& identifiers, const Core::Device& controller, std::string_view current) const
    {
        for (const Core::DevicePtr& device : Core::findDescendants(controller, type)) {
            const std::string value = device->GetValueFor(identifier);
            if (isBootable(*device))
                identifiers.addInstance(value, {.isCurrent = value == current});
        }
    }
};

constexpr Candidates kLogicalDrives{ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER,
                                    isBootableLogicalDrive};
constexpr Candidates kRemoteVolumes{ATTR_VALUE_TYPE_REMOTE_VOLUME, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER,
                                    hasBootableStatus};
constexpr Candidates kPhysicalDrives{ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_NAME_DRIVE_UNIQUE_ID,
                                     isBootablePhysicalDrive};

} // namespace

void describeBootCandidates(const Core::Device& device, std::string_view current, Core::Capability& parent)
{
    const bool isController = device.IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    if (isController && !kLogicalDrives.existOn(device) && !kRemoteVolumes.existOn(device) &&
        !kPhysicalDrives.existOn(device)) {
        parent.addChoices(ATTR_NAME_UNIQUE_ID, {kNoBootVolume}, kNoBootVolume, current);
        return;
    }

    Core::Capability& locations = parent.addClass(ATTR_NAME_VOLUME_LOCATION, {.action = Core::Action::None});
    Core::Capability& local =
        locations.addInstance(ATTR_VALUE_VOLUME_LOCATION_LOCAL, Core::kDefault).addClass(ATTR_NAME_UNIQUE_ID);
    Core::Capability& remote = locations.addInstance(ATTR_VALUE_VOLUME_LOCATION_REMOTE).addClass(ATTR_NAME_UNIQUE_ID);
    if (!isController)
        return;

    kLogicalDrives.addTo(local, device, current);
    kRemoteVolumes.addTo(remote, device, current);
    if (device.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
        kPhysicalDrives.addTo(local, device, current);
}

} // namespace Operations
