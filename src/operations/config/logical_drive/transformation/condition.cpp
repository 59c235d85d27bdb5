#include "operations/config/logical_drive/transformation/condition.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/filters.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

bool isErasing(const Core::Device& device)
{
    return device.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
}

bool hasErasingDrive(Schema::Array& array, std::string_view association)
{
    return std::ranges::any_of(Core::findAssociated(array, association),
                               [](const Core::DevicePtr& drive) { return isErasing(*drive); });
}

} // namespace

Core::FilterReturn checkCanTransform(Schema::LogicalDrive& drive)
{
    return Core::available()
        .require(FilterIsDataLogicalDevice(), drive)
        .require(FilterIsNotCaching(), drive)
        .require(FilterControllerStatus(), drive)
        .require(FilterTransformationCapable(), drive)
        .require(FilterCacheStatus(), drive);
}

Core::FilterReturn checkArrayCondition(Schema::Array& array, const Schema::LogicalDrive& drive)
{
    // An array left with its logical drives on different drives has a status that is not OK for that reason: the
    // refusal names the cause.
    return Core::available()
        .require(FilterArrayOnOneDriveSet(), array)
        .refuseIf(array.IsAttributeTrue(ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES)
        .refuseIf(hasErasingDrive(array, ASSOCIATION_DATA_DRIVE) || hasErasingDrive(array, ASSOCIATION_SPARE_DRIVE) ||
                      isErasing(drive),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_ERASING)
        .refuseIf(array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE)
        .require(!array.HasAttribute(ATTR_NAME_STATUS) ||
                     array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(FilterArrayLDStatus(), array);
}

} // namespace Operations
