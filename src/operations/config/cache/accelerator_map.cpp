#include "operations/config/cache/accelerator_map.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/cache_roles.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

LogicalDriveMap complementOf(const DriveMap& drives, DriveLimits controller)
{
    LogicalDriveMap others(controller);
    for (std::size_t drive = 0; drive < others.bitCapacity(); ++drive) {
        if (!drives.test(drive))
            others.set(drive);
    }
    return others;
}

} // namespace

bool hasMapNumber(const Core::Device& drive)
{
    return drive.HasAttribute(ATTR_NAME_DRIVE_NUMBER);
}

bool isCacheableLogicalDrive(const Core::Device& drive)
{
    return drive.HasAnyAttributeValue(
               ATTR_NAME_LOGICAL_DRIVE_TYPE,
               {ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY}) &&
           !isPrimaryLun(drive) && !usesIoBypass(drive);
}

bool hasCacheableLogicalDrive(const Core::Device& controller)
{
    return std::ranges::any_of(findLogicalDrives(controller),
                               [](const auto& drive) { return isCacheableLogicalDrive(*drive); });
}

void addEnabledAcceleratorBits(const Core::Device& controller, DriveMap& accelerated, Accelerated which)
{
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(
             controller, {{ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED}})) {
        if (hasMapNumber(*drive) && (which == Accelerated::All || !isCacheableLogicalDrive(*drive)))
            accelerated.set(drive->GetDriveNumber());
    }
}

LogicalDriveMap readAcceleratorMap(const Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits controller)
{
    if (configuration->bDisableFlag != 0)
        return LogicalDriveMap(controller);
    return complementOf(CacheDisabledMap(controller, configuration), controller);
}

bool storeAcceleratorMap(Common::copy_ptr<CACHE_CONFIG_STATUS>& configuration, DriveLimits controller,
                         const DriveMap& accelerated)
{
    configuration->bDisableFlag = accelerated.any() ? 0 : 1;
    return CacheDisabledMap(complementOf(accelerated, controller), controller).writeTo(configuration);
}

Core::OperationReturn applyArrayAcceleratorMap(Schema::ArrayController& controller, bool enable,
                                               const std::vector<std::uint16_t>& driveNumbers)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    if (!executeAndReport(sense, controller, result))
        return result;

    LogicalDriveMap accelerated(controller);
    addEnabledAcceleratorBits(controller, accelerated, Accelerated::All);
    for (const std::uint16_t number : driveNumbers) {
        if (enable)
            accelerated.set(number);
        else
            accelerated.clear(number);
    }

    auto configuration = sense.buffer();
    if (!storeAcceleratorMap(configuration, controller, accelerated))
        return Core::failure();
    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(configuration);
    executeAndReport(set, controller, result);
    return result;
}

} // namespace Operations
