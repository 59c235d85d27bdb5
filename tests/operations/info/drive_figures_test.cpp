#include "interface/vocabulary.h"
#include "operations/info/drive/location_hint.h"
#include "operations/info/drive/marketing_capacity.h"
#include "operations/info/wear/ssd_wear.h"

#include <gtest/gtest.h>

using namespace Interface::Vocabulary;
using namespace Operations;

namespace {

TEST(MarketingCapacity, IsTheSizeOnTheLabelInPowersOf1024)
{
    const struct {
        const char *blocks, *blockSize, *expected;
    } cases[] = {
        {"7814037168", "4096", "8589934592"}, // A known drive, whatever its block size.
        {"976754646", "4096", "1073741830"},  // 4.0 TB: 2^30 blocks, raised.
        {"39", "", "40"},                     // 19.968 kB is cut, not rounded.
        {"20", "", "30"},                     // A multiple of ten is raised too.
        {"0", "512", "10"},
        {"", "512", ""},
        {"1000", "0", ""},
        {"inf", "512", ""},
        {"18446744073709551615", "65535", ""},
    };
    for (const auto& [blocks, blockSize, expected] : cases) {
        Core::AttributeSource drive;
        drive.AddAttribute(ATTR_NAME_TOTAL_BLOCKS, blocks);
        drive.AddAttribute(ATTR_NAME_BLOCK_SIZE, blockSize);
        EXPECT_EQ(marketingCapacity(drive), expected) << blocks << " blocks of " << blockSize;
    }
}

TEST(LocationHint, NamesTwoBaysOfOneControllerModel)
{
    const struct {
        const char *model, *box, *bay, *expected;
    } cases[] = {
        {ATTR_VALUE_CONTROLLER_NAME_SIBBLET, "0", "6", ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY},
        {ATTR_VALUE_CONTROLLER_NAME_SIBBLET, "0", "7", ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY},
        {ATTR_VALUE_CONTROLLER_NAME_SIBBLET, "0", "8", ATTR_VALUE_LOCATION_HINT_NONE},
        {ATTR_VALUE_CONTROLLER_NAME_SIBBLET, "1", "7", ATTR_VALUE_LOCATION_HINT_NONE},
        {ATTR_VALUE_CONTROLLER_NAME_Q603, "0", "7", ATTR_VALUE_LOCATION_HINT_NONE},
    };
    for (const auto& [model, box, bay, expected] : cases) {
        Core::AttributeSource controller, drive;
        controller.AddAttribute(ATTR_NAME_CONTROLLER_NAME, model);
        drive.AddAttribute(ATTR_NAME_BOX, box);
        drive.AddAttribute(ATTR_NAME_BAY, bay);
        EXPECT_EQ(locationHint(controller, drive), expected) << model << ' ' << box << ':' << bay;
    }
}

TEST(SsdWearEstimate, ExtrapolatesTheAverageRate)
{
    const struct {
        SsdWear wear;
        const char* days;
        bool warnsOfDays;
        const char* utilizationWarning;
    } cases[] = {
        {{12.5, 1000}, "291", false, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
        {{95, 45700}, "100", false, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT},
        {{96, 8760}, "15", true, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT},
        {{98, 10000}, "8", true, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT},
        {{150, 5000}, "0", true, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT},
        {{99, 0}, "", false, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
        {{1, 1.8e19}, "4294967295", false, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
    };
    for (const auto& [wear, days, warnsOfDays, utilizationWarning] : cases) {
        SCOPED_TRACE(wear.utilization);
        Core::AttributeSource drive;
        estimateSsdWear(drive, wear);
        EXPECT_EQ(drive.GetValueFor(ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), days);
        EXPECT_EQ(drive.IsAttributeTrue(ATTR_NAME_EXINFO_HAS_56DAY_WARNING), warnsOfDays);
        EXPECT_EQ(drive.GetValueFor(ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING), utilizationWarning);
    }
}

} // namespace
