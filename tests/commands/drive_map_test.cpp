#include "commands/drive_maps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Common::copy_ptr;
using Numbers = std::vector<uint16_t>;

const DriveLimits kSmall(32, 128);
const DriveLimits kExtended(64, 256);

PhysicalDriveMap mapOf(DriveLimits limits, const Numbers& drives)
{
    PhysicalDriveMap map(limits);
    for (const uint16_t drive : drives)
        map.set(drive);
    return map;
}

template <class Payload>
copy_ptr<Payload> filledWith(uint8_t value)
{
    auto payload = copy_ptr<Payload>::zeroed();
    std::ranges::fill(payload.bytes(), value);
    return payload;
}

TEST(DriveMap, IsSizedByTheControllerAndIgnoresDrivesBeyondIt)
{
    EXPECT_EQ(PhysicalDriveMap(DriveLimits(8, 8)).bitCapacity(), 128u);
    EXPECT_EQ(PhysicalDriveMap(DriveLimits(32, 129)).bytes().size(), 17u);
    EXPECT_EQ(LogicalDriveMap().bytes().size(), 4u);
    EXPECT_EQ(LogicalDriveMap(DriveLimits(33, 128)).bytes().size(), 5u);

    const PhysicalDriveMap map = mapOf(kSmall, {9, 127, 128});
    EXPECT_EQ(map.drives(), (Numbers{9, 127}));
    EXPECT_EQ(map.bytes()[1], 2);
    EXPECT_FALSE(map.test(128));
}

TEST(DriveMap, CombinesOnlyTheBytesThatBothMapsHave)
{
    PhysicalDriveMap map = mapOf(kExtended, {1, 2, 200});
    map &= mapOf(kSmall, {2, 3});
    EXPECT_EQ(map.drives(), (Numbers{2, 200}));
    map |= mapOf(kSmall, {5});
    map -= mapOf(kSmall, {2});
    EXPECT_EQ(map.drives(), (Numbers{5, 200}));
    EXPECT_NE(PhysicalDriveMap(kSmall), PhysicalDriveMap(kExtended));
}

TEST(DriveMap, IntersectsOnlyWhereADriveIsInBoth)
{
    EXPECT_TRUE(mapOf(kSmall, {3, 100}).intersects(mapOf(kSmall, {100})));
    EXPECT_FALSE(mapOf(kSmall, {3, 100}).intersects(mapOf(kSmall, {4, 101})));
    EXPECT_FALSE(mapOf(kExtended, {200}).intersects(mapOf(kSmall, {2})));
    EXPECT_FALSE(mapOf(kSmall, {2}).intersects(mapOf(kExtended, {200})));
    EXPECT_FALSE(PhysicalDriveMap(kSmall).any());
    EXPECT_TRUE(mapOf(kExtended, {255}).any());
}

TEST(PlacedDriveMap, FixedFormClearsItsOwnOffsetButNotTheNeighbours)
{
    auto config = filledWith<LOGICAL_DRIVE_CONFIG>(0xFF);
    ASSERT_TRUE(DataDriveMap(mapOf(kSmall, {0, 1, 9}), kSmall).writeTo(config));

    EXPECT_EQ(config.bytes()[98], 0x03);
    EXPECT_EQ(config.bytes()[99], 0x02);
    EXPECT_EQ(config->dwDriveAssignmentMap, 0u);
    EXPECT_EQ(config->wOffsetToExtendedDriveAssignmentMap, 0);
    EXPECT_EQ(config->wOffsetToExtendedSpareAssignmentMap, 0xFFFF);
    EXPECT_EQ(config->dwTotalStructureLength, 0xFFFFFFFFu);
    EXPECT_EQ(DataDriveMap(kSmall, config).drives(), (Numbers{0, 1, 9}));
}

TEST(PlacedDriveMap, ExtendedFormLiesAtTheStoredOffsetAndStartsAtDriveZero)
{
    auto config = filledWith<LOGICAL_DRIVE_CONFIG>(0xFF);
    config->wOffsetToExtendedDriveAssignmentMap = 992;
    ASSERT_TRUE(DataDriveMap(mapOf(kExtended, {0, 200}), kExtended).writeTo(config));

    EXPECT_EQ(config.bytes()[992], 1);
    EXPECT_EQ(config.bytes()[992 + 25], 1);
    EXPECT_FALSE(DataDriveMap(kSmall, config).any());
}

TEST(PlacedDriveMap, BadOffsetReadsOnlyWhatIsInsideAndRefusesToWrite)
{
    const std::pair<uint16_t, size_t> offsetAndDrivesRead[] = {{0, 0}, {1020, 32}, {1024, 0}, {0xFFFF, 0}};
    for (const auto& [offset, drivesRead] : offsetAndDrivesRead) {
        auto config = filledWith<LOGICAL_DRIVE_CONFIG>(0xFF);
        config->wOffsetToExtendedDriveAssignmentMap = offset;
        const auto before = config;

        EXPECT_EQ(DataDriveMap(kExtended, config).count(), drivesRead) << offset;
        EXPECT_FALSE(DataDriveMap(kExtended).writeTo(config)) << offset;
        EXPECT_TRUE(std::ranges::equal(config.bytes(), before.bytes())) << offset;
    }
}

TEST(PlacedDriveMap, CacheMapDropsAnOffsetOnlyWhenItPointsIntoThePayload)
{
    for (const auto& [before, after] : {std::pair<uint16_t, uint16_t>{300, 0}, {600, 600}}) {
        auto cache = copy_ptr<CACHE_CONFIG_STATUS>::zeroed();
        cache->wOffsetToExtendedCacheDisabledMap = before;
        CacheDisabledMap disabled(kSmall);
        disabled.set(9);

        ASSERT_TRUE(disabled.writeTo(cache));
        EXPECT_EQ(cache->dwCacheDisabledMap, 0x200u);
        EXPECT_EQ(cache->wOffsetToExtendedCacheDisabledMap, after);
    }
}

TEST(DriveValueArray, EntryCountAndWidthFollowTheForm)
{
    EXPECT_EQ(SurfaceInconsistentBlocks(kSmall).bytes().size(), 128u);
    EXPECT_EQ(SurfaceInconsistentBlocks(kSmall).bitCapacity(), 32u);
    EXPECT_EQ(SurfaceInconsistentBlocks(kExtended).bytes().size(), 512u);
    EXPECT_EQ(SurfaceInconsistentBlocks(kExtended).bitCapacity(), 64u);
    EXPECT_EQ(SurfaceAnalysisStatuses(kSmall).entryBytes(), 2u);
    EXPECT_EQ(MaintenanceFlags(DriveLimits(32, 100)).bitCapacity(), 100u);

    auto erase = copy_ptr<ERASE_STATE>::zeroed();
    EXPECT_EQ(PhysicalDriveEraseStates(kSmall, erase).bitCapacity(), 0u);
    EXPECT_TRUE(PhysicalDriveEraseStates(kSmall).writeTo(erase));
}

TEST(Renumbering, SwapsTwoEntriesAndGrowsWithTheController)
{
    const auto small = makeRenumbering(DriveLimits(8, 128), 2, 5);
    EXPECT_EQ(Numbers(small->pbUnitNumber, small->pbUnitNumber + 9), (Numbers{0, 1, 5, 3, 4, 2, 6, 7, 0}));
    EXPECT_EQ(small->dwTotalStructureLength, 0u);

    const auto large = makeRenumbering(DriveLimits(300, 256), 2, 299);
    ASSERT_EQ(large.bytes().size(), 644u);
    EXPECT_EQ(large->dwTotalStructureLength, 644u);
    EXPECT_EQ(large.bytes()[48], 0x2B);
    EXPECT_EQ(large.bytes()[49], 0x01);
    EXPECT_EQ(large.bytes()[642], 2);
}

} // namespace
