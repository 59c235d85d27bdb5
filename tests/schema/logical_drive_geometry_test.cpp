#include "commands/payloads/logical_drive_config.h"
#include "common/byte_view.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/array/raid_level.h"
#include "schema/controller/array_controller.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Interface::Vocabulary;
using namespace Schema;

namespace {

TEST(LogicalDriveGeometry, DataDrivesAreCountedEvenWhereMostLevelsDoNotFit)
{
    constexpr std::uint16_t kUntouched = 999;
    const struct {
        const char* level;
        std::uint16_t drives;
        std::uint8_t groups;
        bool fits;
        std::uint16_t dataDrives;
    } cases[] = {
        {ATTR_VALUE_RAID_0, 0, 0, false, 0},
        {ATTR_VALUE_RAID_1, 2, 0, true, 1},
        {ATTR_VALUE_RAID_1, 4, 0, false, 2},
        {ATTR_VALUE_RAID_10, 2, 0, false, 1},
        {ATTR_VALUE_RAID_10, 5, 0, false, 2},
        {ATTR_VALUE_RAID_10ADM, 9, 0, true, 3},
        {ATTR_VALUE_RAID_5, 3, 0, true, 2},
        {ATTR_VALUE_RAID_6, 3, 0, false, 1},
        {ATTR_VALUE_RAID_61, 8, 0, true, 2},
        {ATTR_VALUE_RAID_50, 9, 3, true, 6},
        {ATTR_VALUE_RAID_50, 6, 0, false, kUntouched},
        {ATTR_VALUE_RAID_50, 7, 2, false, kUntouched},
        {ATTR_VALUE_RAID_60, 8, 2, true, 4},
        {ATTR_VALUE_RAID_60, 9, 3, false, kUntouched},
        {ATTR_VALUE_RAID_1E, 3, 0, false, kUntouched},
    };
    for (const auto& [level, drives, groups, fits, dataDrives] : cases) {
        SCOPED_TRACE(testing::Message() << level << " on " << drives);
        std::uint16_t counted = kUntouched;
        EXPECT_EQ(LogicalDrive::GetDataDriveCount(level, drives, groups, counted), fits);
        EXPECT_EQ(counted, dataDrives);
    }
}

// The families that the rules for mirrors, parity and parity layouts name, level by level.
TEST(LogicalDriveGeometry, EachLevelBelongsToTheFamiliesThatItsRulesName)
{
    const struct {
        const char* level;
        bool twoWayMirror; ///< An odd drive count turns it into a parity level; it splits into two halves.
        bool tripleMirror;
        bool parity;             ///< Bound to the safe full stripe when it is created.
        bool stripeOrTwoWayCopy; ///< Has no parity layout, and migrates to any full stripe.
    } cases[] = {
        {ATTR_VALUE_RAID_0, false, false, false, true},    {ATTR_VALUE_RAID_1, true, false, false, true},
        {ATTR_VALUE_RAID_10, true, false, false, true},    {ATTR_VALUE_RAID_1E, false, false, false, true},
        {ATTR_VALUE_RAID_1ADM, false, true, false, false}, {ATTR_VALUE_RAID_10ADM, false, true, false, false},
        {ATTR_VALUE_RAID_4, false, false, true, false},    {ATTR_VALUE_RAID_5, false, false, true, false},
        {ATTR_VALUE_RAID_50, false, false, true, false},   {ATTR_VALUE_RAID_51, false, false, true, false},
        {ATTR_VALUE_RAID_6, false, false, true, false},    {ATTR_VALUE_RAID_60, false, false, true, false},
        {ATTR_VALUE_RAID_61, false, false, true, false},
    };
    for (const auto& [level, twoWayMirror, tripleMirror, parity, stripeOrTwoWayCopy] : cases) {
        SCOPED_TRACE(level);
        const RaidLevel* shape = findRaidLevel(level);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->isTwoWayMirror(), twoWayMirror);
        EXPECT_EQ(shape->isTripleMirror(), tripleMirror);
        EXPECT_EQ(shape->hasParity(), parity);
        EXPECT_EQ(shape->isStripeOrTwoWayMirror(), stripeOrTwoWayCopy);
    }
    EXPECT_EQ(findRaidLevel("RAID 7"), nullptr);
}

TEST(LogicalDriveGeometry, TheSizeIsCutToStripesCylindersAndLimits)
{
    const std::pair<LogicalDriveSpace, std::uint64_t> cases[] = {
        {{1'000'000, 3, 2, 128, 32}, 660'960},
        {{1'000'000, 3, 2, 128, 16}, 666'645},
        {{534'765'599, 1, 1, 128, 32}, 534'757'440},
        {{534'765'601, 1, 1, 128, 32}, 534'765'601},
        {{534'765'601, 1, 1, 128, 63}, 33'287 * 16'065},
        {{6'000'000'000, 1, 1, 128, 32, false}, 4'294'967'295},
        {{6'000'000'000, 1, 1, 128, 32, true}, 6'000'000'000},
        {{6'000'000'000, 1, 1, 128, 32, true, true}, 2'147'483'648},
        {{1'000'000, 0, 2, 128, 32}, 0},
        {{1'000'000, 3, 2, 0, 32}, 0},
    };
    for (const auto& [space, blocks] : cases)
        EXPECT_EQ(LogicalDrive::ComputeLogicalDriveSectors(space), blocks);
}

TEST(LogicalDriveGeometry, TheParameterTableSumsToZeroWhateverItHeld)
{
    DRIVE_PARAM_TABLE table{};
    table.bTranslationSignature = 0xA0;
    for (const std::uint8_t heads : {9, 8}) {
        LogicalDrive::FillDriveParameterTable(table, heads, 32, 0x1234);
        const auto bytes = Common::bytesOf(table);
        EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0) % 256, 0);
        EXPECT_EQ(table.bDriveControl, heads == 9 ? 8 : 0);
    }
}

struct LogicalDriveConfiguration : testing::Test {
    int requiredVersion()
    {
        LogicalDrive::SetRequiredConfigVersion(*controller, *controller, config);
        return config->bConfigModMajorVer;
    }

    std::shared_ptr<ArrayController> controller = std::make_shared<ArrayController>("", 32, 128, "K");
    LogicalDrive::Configuration config = LogicalDrive::Configuration::zeroed();
};

TEST_F(LogicalDriveConfiguration, TheNewestFeatureInUseDecidesTheVersion)
{
    const struct {
        std::size_t offset;
        std::size_t width;
        std::uint64_t value;
        int version;
    } additions[] = {
        {44, 1, 32, 4},           // sectors per track
        {16, 8, 1, 5},            // a size
        {114, 1, 0x01, 5},        // one spare
        {114, 1, 0x03, 7},        // two spares
        {30, 2, 0xFFFF, 8},       // the most cylinders
        {16, 8, 1ULL << 32, 9},   // a large size
        {234, 8, 1ULL << 32, 10}, // a large offset
        {28, 1, 0x01, 11},        // rapid parity initialisation
        {26, 1, 0x01, 13},        // roaming spares
        {26, 1, 0x08, 14},        // the accelerated path
        {88, 1, 1, 15},           // alignment
        {274, 1, 3, 16},          // the cache write policy
    };
    for (const auto& [offset, width, value, version] : additions) {
        Common::storeLittleEndian(config.bytes(), offset, width, value);
        EXPECT_EQ(requiredVersion(), version) << "after the field at " << offset;
    }
}

TEST_F(LogicalDriveConfiguration, ANewMirrorOfLargeDrivesNeedsTheExtendedFields)
{
    config->wFaultToleranceMode = 2;
    config->pbBigDriveAssignmentMap[0] = 0x03;
    config->wDistribution = 512;
    config->logicalDriveParamTable.wMaxCylinders = 0xFFFF;
    config->qwBigBlocksInLogicalDrive = 0xFFFFFFFF;
    EXPECT_FALSE(LogicalDrive::NeedsExtendedDriveFields(*controller, config));
    config->qwBigBlocksInLogicalDrive = 0x100000000;
    EXPECT_TRUE(LogicalDrive::NeedsExtendedDriveFields(*controller, config));
}

TEST_F(LogicalDriveConfiguration, ALargeOffsetIsRefusedRatherThanCutWithoutTheExtendedFields)
{
    constexpr std::uint64_t kLarge = 0x1'0000'0020;
    EXPECT_FALSE(LogicalDrive::SetDataOffset(*controller, config, kLarge));
    EXPECT_EQ(config->dwDataOffset, 0U);

    controller->SetFlag(ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, true);
    for (const std::uint64_t offset : {kLarge, std::uint64_t{0xFFFFFFFF}, std::uint64_t{64}}) {
        ASSERT_TRUE(LogicalDrive::SetDataOffset(*controller, config, offset));
        EXPECT_EQ(config->dwDataOffset, std::min<std::uint64_t>(offset, 0xFFFFFFFF));
        EXPECT_EQ(LogicalDrive::GetDataOffsetAndBlocksPerDrive(*controller, config).dataOffset, offset);
    }
}

TEST_F(LogicalDriveConfiguration, TheLargestParityStripeComesFromTypedLimits)
{
    controller->SetAttribute(ATTR_NAME_RAID_45_STRIPE_SIZE, "4096");
    EXPECT_EQ(LogicalDrive::GetMaxParityStripeSize(*controller), 512);
    controller->SetAttribute(ATTR_NAME_RAID_6_STRIPE_SIZE, std::uint16_t{256});
    EXPECT_EQ(LogicalDrive::GetMaxParityStripeSize(*controller), 256);
}

} // namespace
