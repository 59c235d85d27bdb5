#include "operations/config/cache/accelerator_map.h"

#include "commands/drive_maps.h"

namespace Operations {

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

} // namespace Operations
