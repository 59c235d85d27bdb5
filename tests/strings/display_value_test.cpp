#include "interface/vocabulary.h"
#include "strings/display_value.h"

#include <gmock/gmock.h>

namespace {

using namespace Interface::Vocabulary;

TEST(DisplayValue, TheAttributeChoosesTheRule)
{
    const struct {
        const char *name, *value, *deviceType, *text;
    } cases[] = {
        {ATTR_NAME_SECTORS, "STR_MB", "", "STR_MB"},
        {ATTR_NAME_DRIVE_NUMBER, "0", "", "1"},
        {ATTR_NAME_STRIPE_SIZE, "512", "", "256 KB"},
        {ATTR_NAME_CACHE_SIZE_TOTAL, "1048576.9", "", "512 MB"},
        {ATTR_NAME_FREE_BLOCKS, "30719", ATTR_VALUE_TYPE_ARRAY, "0  MB"},
        {ATTR_NAME_FREE_BLOCKS, "30719", "", "0 MB"},
        {ATTR_NAME_FREE_BLOCKS, "30720", "", "15 MB"},
        {ATTR_NAME_FREE_BLOCKS, "41963", ATTR_VALUE_TYPE_ARRAY, "20  MB"},
        {ATTR_NAME_FREE_BLOCKS, "41964", ATTR_VALUE_TYPE_ARRAY, "21  MB"},
        {ATTR_NAME_TOTAL_BLOCKS, "585937500", ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN, "300 GB"},
        {ATTR_NAME_TOTAL_BLOCKS, "585937500", "", "585937500"},
        {ATTR_NAME_MNP_DELAY, "0", "", "Disabled"},
        {ATTR_NAME_MNP_DELAY, "00", "", "00  min"},
        {ATTR_NAME_REBUILD_PERCENT_COMPLETE, "8.5", "", "8%"},
        {ATTR_NAME_EXPAND_PERCENT_COMPLETE, "99.996", "", "100.00%"},
        {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_SSD, "", "Solid State SAS"},
        {ATTR_NAME_QUEUE_DEPTH, "7", "", "7"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(formatDisplayValue(row.name, row.value, row.deviceType), row.text) << row.name << " " << row.value;
}

TEST(DisplayValue, WithoutAMapperNothingIsLookedUp)
{
    EXPECT_EQ(formatDisplayValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_5, "", nullptr), ATTR_VALUE_RAID_5);
}

} // namespace
