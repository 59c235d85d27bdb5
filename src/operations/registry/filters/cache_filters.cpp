#include "operations/registry/filters/cache_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/controller_features.h"

using namespace Interface::Vocabulary;

Core::FilterReturn FilterCacheStatus::judge(Core::Device& controller) const
{
    const bool isUsable =
        controller.IsAttributeTrue(ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT) ||
        controller.HasAnyAttributeValue(ATTR_NAME_CACHE_STATUS,
                                        {ATTR_VALUE_CACHE_STATUS_OK, ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED});
    return Core::available()
        .require(isUsable, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
                 "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)")
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_CACHE_DISABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
                  "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE");
}

Core::FilterReturn FilterIsNotCaching::judge(Core::Device& controller) const
{
    const bool isCaching = controller.HasAttribute(ATTR_NAME_CACHE_ARRAY_COUNT) &&
                           (controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_ARRAY_COUNT) != 0 ||
                            controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT) != 0);
    return Core::available().refuseIf(isCaching, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE,
                                      "The array controller currently has a Brantel array",
                                      "Delete the Brantel on this controller");
}

bool isCacheStateRead(const Core::Device& logicalDrive)
{
    const bool isInPair =
        logicalDrive.HasAnyAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, {ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN,
                                                                          ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN});
    return !isInPair || !Operations::controllerHas(logicalDrive, ATTR_NAME_SSD_CACHING_SUPPORTED) ||
           logicalDrive.HasAttribute(ATTR_NAME_LU_CACHE_STATE);
}

Core::FilterReturn checkCacheStateRead(const Core::Device& logicalDrive)
{
    if (!isCacheStateRead(logicalDrive))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The SSD cache state could not be read");
    return Core::available();
}

bool isCachingMemoryRead(const Core::Device& device)
{
    const auto controller = findController(device);
    return !controller || !controller->IsAttributeTrue(ATTR_NAME_SSD_CACHING_SUPPORTED) ||
           controller->HasAttribute(ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE);
}

Core::FilterReturn checkCachingMemoryRead(const Core::Device& device)
{
    if (!isCachingMemoryRead(device))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The SSD caching memory could not be read");
    return Core::available();
}

Core::FilterReturn FilterIsCacheVolumeStatusOK::Apply(Core::Device& logicalDrive) const
{
    const auto controller = findController(logicalDrive);
    if (!controller)
        return notApplicable();

    const auto cache = Core::findDescendant(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                            {{ATTR_NAME_DRIVE_NUMBER, logicalDrive.GetValueFor(ATTR_NAME_CACHE_LUN)}});
    return Core::available().require(!cache || cache->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                                     ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
                                     "The ATTR_NAME_STATUS value of the cache volume is not OK");
}

Core::FilterReturn FilterCacheVolumeIsClean::Apply(Core::Device& cacheVolume) const
{
    // A pair that failed at power-up will never flush, so there is nothing to wait for.
    const bool canFlush =
        !cacheVolume.HasAttributeValue(ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP);
    return checkCacheStateRead(cacheVolume)
        .refuseIf(canFlush && cacheVolume.HasAttributeValue(ATTR_NAME_CACHE_WRITE_POLICY,
                                                            ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK),
                  ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK)
        .refuseIf(cacheVolume.HasAttributeValue(ATTR_NAME_LU_CACHE_STATE, ATTR_VALUE_LU_CACHE_STATE_FLUSHING),
                  ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING);
}
