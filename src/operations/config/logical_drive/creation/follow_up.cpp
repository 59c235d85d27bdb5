#include "operations/config/logical_drive/creation/follow_up.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/left_undone.h"
#include "os/iterators.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// In dwCacheFlags.
constexpr std::uint32_t kCachePermanentlyDisabled = 0x04;

bool storeAccelerator(Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits limits,
                      std::uint16_t driveNumber, bool accelerate)
{
    if (configuration->dwCacheFlags & kCachePermanentlyDisabled) {
        CacheDisabledMap onlyThisDrive(limits);
        onlyThisDrive.set(driveNumber);
        return onlyThisDrive.writeTo(configuration);
    }

    LogicalDriveMap accelerated = readAcceleratorMap(configuration, limits);
    if (accelerate)
        accelerated.set(driveNumber);
    else
        accelerated.clear(driveNumber);
    return storeAcceleratorMap(configuration, limits, accelerated);
}

bool bootsFromDataDrive(const Core::Device& controller, const char* bootVolume, const Schema::Array& array)
{
    return std::ranges::any_of(Core::findAssociated(array, ASSOCIATION_DATA_DRIVE), [&](const Core::DevicePtr& drive) {
        return drive->HasAttribute(ATTR_NAME_DRIVE_UNIQUE_ID) &&
               controller.HasAttributeValue(bootVolume, drive->GetValueFor(ATTR_NAME_DRIVE_UNIQUE_ID));
    });
}

} // namespace

Core::OperationReturn applyLogicalDriveAccelerator(Schema::Array& array, std::uint16_t driveNumber, bool accelerate)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    if (!executeAndReport(sense, array, result))
        return result;

    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(sense.buffer());
    if (!storeAccelerator(set.buffer(), array, driveNumber, accelerate))
        return Core::failure();
    executeAndReport(set, array, result);
    return result;
}

void clearDataDriveBootLuns(Schema::ArrayController& controller, const Schema::Array& array)
{
    SenseControllerCommand<SenseControllerParametersTrait> sense;
    const bool isPrimary = bootsFromDataDrive(controller, ATTR_NAME_BOOT_VOLUME_PRIMARY, array);
    const bool isSecondary = bootsFromDataDrive(controller, ATTR_NAME_BOOT_VOLUME_SECONDARY, array);
    const bool isSensed = sense.execute(controller);
    if (!isPrimary && !isSecondary)
        return;

    // The logical drive exists either way.
    SetControllerCommand<SetControllerParametersTrait> set(sense.buffer());
    if (isPrimary)
        std::ranges::fill(set.payload().sPrimaryBootLUN, 0);
    if (isSecondary)
        std::ranges::fill(set.payload().sSecondaryBootLUN, 0);
    if (!isSensed || !set.execute(controller))
        noteLeftUndone({UndonePart::BootVolumes});
}

void addCreatedLogicalDrives(Schema::ArrayController& controller, Schema::Array& array,
                             std::span<const std::uint16_t> driveNumbers)
{
    LogicalDeviceIterator hostDevices(controller.ConcreteSCSIDevice::getDescriptor());
    for (const std::uint16_t number : driveNumbers) {
        const std::string descriptor = hostDevices.find(number);
        if (descriptor.empty())
            continue;

        const auto drive = std::make_shared<Schema::LogicalDrive>(number, descriptor);
        array.AddDevice(drive);
        drive->Reenumerate();
        array.SetLogicalDriveMapBit(number);
        array.Refresh();
    }

    for (const Core::DevicePtr& drive : findLogicalDrives(array))
        drive->Refresh();
    controller.Refresh();
}

} // namespace Operations
