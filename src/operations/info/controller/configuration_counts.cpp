// How many arrays, logical drives and physical drives of each kind a controller has.
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"
#include "schema/array/array.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

std::size_t countLogicalDrives(Core::Device& device, Core::Criteria criteria)
{
    return Core::findDescendants(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE, criteria).size();
}

bool isCacheArray(const Core::DevicePtr& device)
{
    return device->HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
}

void publishArrayCounts(Controller& controller)
{
    const Core::DeviceList arrays = findArrays(controller);
    const auto cacheArrays = std::ranges::count_if(arrays, isCacheArray);
    controller.SetAttribute(ATTR_NAME_ARRAY_COUNT, arrays.size());
    controller.SetAttribute(ATTR_NAME_CACHE_ARRAY_COUNT, cacheArrays);
    controller.SetOrRemove(ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, cacheArrays > 1, ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE);
}

void publishLogicalDriveCounts(Controller& controller)
{
    const Core::Attribute data{ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA};
    const Core::Attribute cache{ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE};
    const Core::Attribute encrypted{ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON};
    controller.SetAttribute(ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, countLogicalDrives(controller, {data}));
    controller.SetAttribute(ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, countLogicalDrives(controller, {cache}));
    controller.SetAttribute(ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT,
                            countLogicalDrives(controller, {data, encrypted}));
}

struct PhysicalDriveCounts {
    unsigned data = 0;
    unsigned cache = 0;
    unsigned spare = 0;
    unsigned unassigned = 0;
    unsigned hbaMode = 0;

    void add(Core::Device& drive)
    {
        const std::string type = drive.GetValueFor(ATTR_NAME_DRIVE_TYPE);
        if (type == ATTR_VALUE_DRIVE_TYPE_DATA)
            ++(std::ranges::any_of(Core::findAssociated(drive, ASSOCIATION_DATA_DRIVE), isCacheArray) ? cache : data);
        else if (type == ATTR_VALUE_DRIVE_TYPE_SPARE)
            ++spare;
        else if (type == ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)
            ++unassigned;

        // An unassigned drive that the host sees counts twice.
        const bool mayBeExposed =
            type == ATTR_VALUE_DRIVE_TYPE_UNASSIGNED || type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
        if (type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
            (mayBeExposed && drive.IsAttributeTrue(ATTR_NAME_DRIVE_EXPOSED_TO_OS)))
            ++hbaMode;
    }
};

std::size_t countDrivesOfEncryptedArrays(Controller& controller)
{
    std::size_t count = 0;
    for (const auto& array : Core::descendants<Schema::Array>(controller)) {
        if (countLogicalDrives(*array,
                               {{ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON}}) != 0)
            count += array->GetDataDriveMap().count();
    }
    return count;
}

void publishPhysicalDriveCounts(Controller& controller)
{
    PhysicalDriveCounts counts;
    for (const Core::DevicePtr& drive : Core::findDescendants(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        counts.add(*drive);

    controller.SetAttribute(ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, counts.data);
    controller.SetAttribute(ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, counts.cache);
    controller.SetAttribute(ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, counts.spare);
    controller.SetAttribute(ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, counts.unassigned);
    controller.SetAttribute(ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, counts.hbaMode);
    controller.SetOrRemove(ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT,
                           controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                           countDrivesOfEncryptedArrays(controller));
}

/// The first version of SSD caching never writes back.
bool cachesWritesWithoutBattery(Controller& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED) &&
           !controller.HasAttributeValue(ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK) &&
           controller.IsAttributeTrue(ATTR_NAME_SSD_CACHING_ENABLED) &&
           !controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "1") &&
           countLogicalDrives(controller, {{ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK}}) !=
               0;
}

} // namespace

void readConfigurationCounts(Controller& controller)
{
    publishArrayCounts(controller);
    publishLogicalDriveCounts(controller);
    publishPhysicalDriveCounts(controller);
    controller.SetOrRemove(ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, cachesWritesWithoutBattery(controller),
                           ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE);
}

} // namespace Operations::ControllerInfo
