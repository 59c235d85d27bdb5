#include "operations/config/array/reshape/rearrange.h"

#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "operations/registry/filters/transformation_filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn WriteAlignLogicalDrives::availability(Schema::Array& array) const
{
    return checkReshaping(array, [&array]() -> Core::FilterReturn {
        if (!array.IsAttributeTrue(ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES))
            return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES);

        const VirtualArray layout(array);
        const std::uint64_t required = layout.requiredBlocksPerDrive(array.GetNumber(ATTR_NAME_ALIGNMENT_SIZE));
        return Core::available().require(required <= layout.usableBlocksPerDrive(),
                                         ATTR_VALUE_UNAVAILABLE_REASON_NO_ENOUGH_SPACE_FOR_ALIGNMENT);
    });
}

Core::OperationReturn WriteAlignLogicalDrives::visit(Schema::Array& array)
{
    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->alignLogicalDrives();
    return plan->commit();
}

Core::FilterReturn WriteRemoveArrayGaps::availability(Schema::Array& array) const
{
    return checkTransformable(array, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
        .refuseIf(array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS)
        .require(array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(FilterArrayLDStatus(), array)
        .require(FilterArrayLDTransformStatus(), array);
}

Core::OperationReturn WriteRemoveArrayGaps::visit(Schema::Array& array)
{
    const auto plan = VirtualArrayFactory::getVirtualArray(array);
    plan->compactLogicalDrives();
    return plan->commit();
}

} // namespace Operations
