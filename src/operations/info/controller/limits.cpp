// How many drives a controller has and may have, and how large its stripes may be.
#include "commands/drive_maps.h"
#include "common/capacity.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

/// What a controller with port information means by 0.
constexpr unsigned kMostDrivesPerPort = 256;

std::size_t countPhysicalDrives(const Controller& controller, const Common::copy_ptr<Identity>& identify)
{
    DriveMap drives = PresentDriveMap(controller, identify);
    drives |= ExternalDriveMap(controller, identify);
    return drives.count();
}

void publishStripeLimits(Controller& controller, const Identity& identity)
{
    if (const std::uint64_t mebibytes = identity.dwMaximumSafeFullStripeSizeMB)
        controller.SetAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, mebibytes * kBlocksPerMebibyte);
    controller.SetAttribute(ATTR_NAME_RAID_01_STRIPE_SIZE, identity.wMaximumRAID01StripeSize);
    controller.SetAttribute(ATTR_NAME_RAID_45_STRIPE_SIZE, identity.wMaximumRAID45StripeSize);
    controller.SetAttribute(ATTR_NAME_RAID_6_STRIPE_SIZE, identity.wMaximumRAID6StripeSize);
}

void publishDriveLimits(Controller& controller, const Identity& identity)
{
    const std::uint16_t perArray = identity.wMaximumPhysicalDrivesPerLogicalUnit;
    const std::uint16_t volumes = identity.wMaximumLogicalDevicesSupported;
    controller.SetAttribute(ATTR_NAME_MAX_DRIVES_PER_ARRAY, perArray ? perArray : controller.getMaxPhysicalDrives());
    controller.SetAttribute(ATTR_NAME_MAX_LOGICAL_VOLUMES, volumes ? volumes : controller.getMaxLogicalDrives());

    const bool overflows = identity.bDrivesPerBus == 0 && controller.IsMoreControllerFlagsBit5Set();
    controller.SetAttribute(ATTR_NAME_DRIVES_PER_PORT, overflows ? kMostDrivesPerPort : identity.bDrivesPerBus);
}

} // namespace

void readLimits(Controller& controller, const Common::copy_ptr<Identity>& identify)
{
    // The count that the controller keeps from the same identify data in every mode, published for readers in this one.
    controller.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_COUNT, controller.ConfiguredLogicalDrives().value_or(0));
    controller.SetAttribute(ATTR_NAME_PHYSICAL_DRIVE_COUNT, countPhysicalDrives(controller, identify));
    controller.SetAttribute(ATTR_NAME_CONTROLLER_MEMORY_SIZE, identify->wTotalAvailableMemorySize * kBlocksPerMebibyte);
    publishStripeLimits(controller, *identify);
    publishDriveLimits(controller, *identify);
}

} // namespace Operations::ControllerInfo
