#include "common/capacity.h"

#include <gmock/gmock.h>

namespace {

using Case = std::pair<std::uint64_t, const char*>;

TEST(Capacity, AUnitIsUsedOnlyAboveOneOfIt)
{
    const Case cases[] = {
        {2, "0 MB"},
        {3, "1 KB"},
        {2048, "1024 KB"},
        {2049, "1 MB"},
        {2'097'152, "1024 MB"},
        {2'097'153, "1.0 GB"},
        {976'773'168, "465.8 GB"},
        {2'147'483'648, "1024.0 GB"},
        {2'147'483'649, "1.0 TB"},
    };
    for (const auto& [blocks, text] : cases)
        EXPECT_EQ(capacityText(blocks, FORMAT_POWER_OF_TWO), text);
}

TEST(Capacity, DrivesShowTheirLabelOrACutDecimalSize)
{
    const Case cases[] = {
        {0, "0 MB"},
        {1'953'124, "999 MB"},
        {1'953'125, "1.0 GB"},
        {286'749'488, "146 GB"},
        {286'749'489, "146.8 GB"},
        {7'814'037'168, "4000.7 GB"},
        {(1ull << 32) + 286'749'488, "2345.8 GB"},
    };
    for (const auto& [blocks, text] : cases)
        EXPECT_EQ(capacityText(blocks, FORMAT_DRIVE), text);
}

TEST(Capacity, UnitsBecomeWholeBlocksWithoutWrapping)
{
    EXPECT_EQ(unitsToBlocks("1.5", UNIT_GB), 3'145'728u);
    EXPECT_EQ(unitsToBlocks(1, UNIT_MB, FORMAT_POWER_OF_TWO_PADDED), 4095u);
    EXPECT_EQ(unitsToBlocks(0.3, UNIT_KB), 0u);
    EXPECT_EQ(unitsToBlocks(1, UNIT_AUTO), 0u);
    EXPECT_EQ(unitsToBlocks(-1, UNIT_MB), 0u);
    EXPECT_EQ(unitsToBlocks(1e30, UNIT_MB, FORMAT_POWER_OF_TWO_PADDED), UINT64_MAX);
}

TEST(Capacity, AValueIsExactInAFixedUnitAndAsShownInAChosenOne)
{
    const struct {
        std::uint64_t blocks;
        CapacityUnit asked;
        CapacityFormat format;
        double value;
        CapacityUnit given;
    } cases[] = {
        {3072, UNIT_MB, FORMAT_POWER_OF_TWO, 1.5, UNIT_MB},
        {3, UNIT_KB, FORMAT_POWER_OF_TWO, 1, UNIT_KB},
        {2'147'483'649, UNIT_AUTO, FORMAT_POWER_OF_TWO, 1, UNIT_TB},
        {143'374'738, UNIT_KB, FORMAT_DRIVE, 72, UNIT_GB},
    };
    for (const auto& row : cases) {
        CapacityUnit unit = row.asked;
        EXPECT_EQ(capacityValueFromBlocks(row.blocks, unit, row.format), row.value);
        EXPECT_EQ(unit, row.given);
    }
    CapacityUnit unit = UNIT_MB;
    EXPECT_EQ(capacityValueFromBlocks("3072", unit, FORMAT_POWER_OF_TWO), 1.5);
}

TEST(Capacity, ConvertingGoesThroughWholeBlocks)
{
    CapacityUnit target = UNIT_MB;
    EXPECT_EQ(convertCapacityUnits(1.5, UNIT_GB, target, FORMAT_POWER_OF_TWO), 1536);
    target = UNIT_KB;
    EXPECT_EQ(convertCapacityUnits("2", UNIT_MB, target, FORMAT_POWER_OF_TWO), 2048);
    target = UNIT_KB;
    EXPECT_EQ(convertCapacityUnits(0.0001, UNIT_KB, target, FORMAT_POWER_OF_TWO), 0) << "less than a block is none";
}

} // namespace
