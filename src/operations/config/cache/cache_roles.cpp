#include "operations/config/cache/cache_roles.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

bool isPrimaryLun(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}

bool isCacheLun(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
}

bool isCacheVolume(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
}

bool usesIoBypass(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
}

bool isCachingLogicalDrive(const Core::Device& drive)
{
    return isPrimaryLun(drive) || isCacheLun(drive);
}

bool hasCachingLogicalDrives(const Core::Device& controller)
{
    return std::ranges::any_of(findLogicalDrives(controller),
                               [](const auto& drive) { return isCachingLogicalDrive(*drive); });
}

bool needsNoCacheBoard(const Core::Device& controller)
{
    return controller.HasAnyAttributeValue(
               ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
               {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO}) &&
           !controller.HasAttributeValue(ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, "0");
}

} // namespace Operations
