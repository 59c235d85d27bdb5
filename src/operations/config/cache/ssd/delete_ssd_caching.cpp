#include "operations/config/cache/ssd/delete_ssd_caching.h"

#include "operations/config/cache/cache_roles.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// A cache volume carries ATTR_NAME_CACHE_LUN too.
bool hasCacheVolume(const Schema::LogicalDrive& drive)
{
    return isPrimaryLun(drive) && drive.HasAttribute(ATTR_NAME_CACHE_LUN);
}

} // namespace

Core::FilterReturn WriteDeleteSSDCaching::availability(Schema::LogicalDrive& drive) const
{
    const bool holdsWrites =
        drive.HasAttributeValue(ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK) &&
        !drive.HasAttributeValue(ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP);
    return Core::available()
        .require(hasCacheVolume(drive), ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME)
        .refuseIf(holdsWrites, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK);
}

void WriteDeleteSSDCaching::describeArguments(Schema::LogicalDrive&, Core::Capability& root)
{
    root.addChoices(ATTR_NAME_CACHE_DESTROY_TYPE,
                    {ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED, ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE});
}

Core::OperationReturn WriteDeleteSSDCaching::visit(Schema::LogicalDrive& drive)
{
    const bool forced = !hasArgument(ATTR_NAME_CACHE_DESTROY_TYPE) ||
                        isArgument(ATTR_NAME_CACHE_DESTROY_TYPE, ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED);
    if (!forced && !isArgument(ATTR_NAME_CACHE_DESTROY_TYPE, ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE))
        return Core::invalidArgument(ATTR_NAME_CACHE_DESTROY_TYPE);
    if (!hasCacheVolume(drive))
        return Core::OperationReturn(ATTR_VALUE_STATUS_FAILED);
    return drive.DestroySSDCacheRelation(forced);
}

} // namespace Operations
