#include "operations/config/logical_drive/creation/array_traits.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

bool areRapidParityCapable(const Core::DeviceList& drives)
{
    return std::ranges::all_of(
        drives, [](const Core::DevicePtr& drive) { return drive->IsAttributeTrue(ATTR_NAME_RPI_CAPABLE); });
}

bool isArrayAcceleratedIoPath(const Schema::Array& array)
{
    return array.HasAttributeValue(ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
}

bool isOverProvisioningApplicable(const Schema::Array& array, const Core::Device& controller)
{
    return !array.GetLogicalDriveMap().any() &&
           array.HasAnyAttributeValue(ATTR_NAME_INTERFACE,
                                      {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SATA_SSD}) &&
           controller.IsAttributeTrue(ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED);
}

bool isRapidParityInitializationSupported(const Schema::Array& array, const Core::Device& controller)
{
    if (controller.IsAttributeTrue(ATTR_NAME_ENHANCED_RPI_SUPPORTED))
        return true;
    if (!controller.IsAttributeTrue(ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED) ||
        array.GetLogicalDriveMap().any())
        return false;

    const Core::DeviceList dataDrives = Core::findAssociated(array, ASSOCIATION_DATA_DRIVE);
    return !dataDrives.empty() && areRapidParityCapable(dataDrives) &&
           areRapidParityCapable(Core::findAssociated(array, ASSOCIATION_SPARE_DRIVE));
}

bool allowsPlaintextVolumes(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED) &&
           controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED);
}

bool rebuildsPredictively(const Core::Device& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                        ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

} // namespace Operations
