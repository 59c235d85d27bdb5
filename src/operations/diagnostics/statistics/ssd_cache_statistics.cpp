#include "operations/diagnostics/statistics/ssd_cache_statistics.h"

#include "commands/bmic/ssd_cache_commands.h"
#include "common/format.h"
#include "common/numbers.h"
#include "core/device_queries.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

// A page whose valid part is longer than this also holds the controller's own totals and the locked misses.
constexpr std::uint16_t kLastShortLength = 98;

using Counter = decltype(LU_CACHE_STATS::qwReadCacheHits) LU_CACHE_STATS::*;

/// The counters of reads or of writes, and the names under which they are published.
struct CacheSide {
    Counter hits, missesDoLoad, missesLoading, missesSkip, missesTotal, missesLocked;
    const char *hitsName, *doLoadName, *loadingName, *skipName, *totalName, *lockedName, *rateName;
};

constexpr CacheSide kSides[] = {
    {&LU_CACHE_STATS::qwReadCacheHits, &LU_CACHE_STATS::qwReadCacheMissDoLoad, &LU_CACHE_STATS::qwReadCacheMissLoading,
     &LU_CACHE_STATS::qwReadCacheMissSkip, &LU_CACHE_STATS::qwReadCacheMissTotal,
     &LU_CACHE_STATS::qwReadCacheMissLocked, ATTR_NAME_READ_CACHE_HITS, ATTR_NAME_READ_CACHE_MISSES_DO_LOAD,
     ATTR_NAME_READ_CACHE_MISSES_LOADING, ATTR_NAME_READ_CACHE_MISSES_SKIP, ATTR_NAME_READ_CACHE_MISSES_TOTAL,
     ATTR_NAME_READ_CACHE_MISSES_LOCKED, ATTR_NAME_READ_CACHE_HIT_RATE},
    {&LU_CACHE_STATS::qwWriteCacheHits, &LU_CACHE_STATS::qwWriteCacheMissDoLoad,
     &LU_CACHE_STATS::qwWriteCacheMissLoading, &LU_CACHE_STATS::qwWriteCacheMissSkip,
     &LU_CACHE_STATS::qwWriteCacheMissTotal, &LU_CACHE_STATS::qwWriteCacheMissLocked, ATTR_NAME_WRITE_CACHE_HITS,
     ATTR_NAME_WRITE_CACHE_MISSES_DO_LOAD, ATTR_NAME_WRITE_CACHE_MISSES_LOADING, ATTR_NAME_WRITE_CACHE_MISSES_SKIP,
     ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, ATTR_NAME_WRITE_CACHE_MISSES_LOCKED, ATTR_NAME_WRITE_CACHE_HIT_RATE},
};

void publish(const LU_CACHE_STATS& page, const CacheSide& side, Core::OperationReturn& result)
{
    const bool extended = page.wValidDataLength > kLastShortLength;
    const std::uint64_t hits = page.*side.hits;
    const std::uint64_t doLoad = page.*side.missesDoLoad;
    const std::uint64_t loading = page.*side.missesLoading;
    const std::uint64_t skip = page.*side.missesSkip;
    const std::uint64_t total = extended ? std::uint64_t{page.*side.missesTotal} : doLoad + loading + skip;

    result.AddAttribute(side.hitsName, std::to_string(hits));
    result.AddAttribute(side.doLoadName, std::to_string(doLoad));
    result.AddAttribute(side.loadingName, std::to_string(loading));
    result.AddAttribute(side.skipName, std::to_string(skip));
    if (extended)
        result.AddAttribute(side.lockedName, std::to_string(std::uint64_t{page.*side.missesLocked}));
    result.AddAttribute(side.totalName, std::to_string(total));
    if (const std::uint64_t accesses = hits + total; accesses != 0)
        result.AddAttribute(side.rateName,
                            Common::format("%f", static_cast<double>(hits) / static_cast<double>(accesses) * 100.0));
}

} // namespace

Core::FilterReturn ReadSSDCacheStats::availability(Schema::LogicalDrive& drive) const
{
    const Core::DevicePtr controller = findController(drive);
    return Core::available()
        .require(controller && controller->HasAttributeValue(ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                             ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE),
                 ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED)
        .require(
            drive.HasAnyAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, {ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN,
                                                                       ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN}),
            ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn ReadSSDCacheStats::visit(Schema::LogicalDrive& drive)
{
    std::uint32_t cacheDrive = drive.GetDriveNumber();
    if (drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
        cacheDrive = 0;
        Common::parseDecimal(cacheDrive, drive.GetValueFor(ATTR_NAME_CACHE_LUN));
    }

    SenseControllerCacheConfigStatistics statistics(static_cast<std::uint16_t>(cacheDrive));
    statistics.setCacheBypass(true);
    Core::OperationReturn result;
    if (!executeAndReport(statistics, drive, result))
        return result;

    for (const CacheSide& side : kSides)
        publish(statistics.payload(), side, result);
    return result;
}

} // namespace Operations
