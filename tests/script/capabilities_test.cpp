#include "script/support/capabilities/cache_ratio.h"
#include "script/support/capabilities/descriptions.h"
#include "script/support/capabilities/logical_drive.h"
#include "script/support/capabilities/lookups.h"
#include "tests/script/stand_in_device.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using Core::Capability;
using Core::InstanceType;

namespace {

void addStripeSize(Capability& layout, const char* stripe, std::uint64_t largest)
{
    Capability& sectors =
        layout.addClass(ATTR_NAME_STRIPE_SIZE).addInstance(stripe, Core::kDefault).addClass(ATTR_NAME_SECTORS);
    sectors.addInstance("32", Core::kDefault).addRange(ATTR_NAME_USEABLE_BLOCKS, InstanceType::Block, 32640, largest);
}

void describeLayouts(Capability& root)
{
    Capability& levels = root.addClass(ATTR_NAME_RAID);
    addStripeSize(levels.addInstance(ATTR_VALUE_RAID_10, Core::kDefault), "512", 100000);
    addStripeSize(
        levels.addInstance(ATTR_VALUE_RAID_50).addClass(ATTR_NAME_PARITY_GROUP_COUNT).addInstance("2", Core::kDefault),
        "128", 200000);
}

struct Capabilities : testing::Test {
    const std::shared_ptr<StandInDevice> device = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
};

TEST_F(Capabilities, EachChoiceOfANewLogicalDriveNarrowsTheNext)
{
    device->offer(OPERATION_WRITE_CREATE_LOGICAL_DRIVE).describe = describeLayouts;
    const Core::CapabilityPtr create = getCapabilities(device, OPERATION_WRITE_CREATE_LOGICAL_DRIVE);

    std::string raid = ATTR_VALUE_RAID_1;
    preferRaid10(create, raid);
    EXPECT_EQ(raid, ATTR_VALUE_RAID_10);
    EXPECT_EQ(getDefaultRaidLevel(create), ATTR_VALUE_RAID_10);
    EXPECT_FALSE(isRaidSupported(nullptr, raid));

    EXPECT_TRUE(isValidParityGroups(create, raid, "1"));
    EXPECT_FALSE(isValidParityGroups(create, raid, ""));
    EXPECT_TRUE(isValidParityGroups(create, ATTR_VALUE_RAID_50, "2"));
    EXPECT_FALSE(isValidParityGroups(create, ATTR_VALUE_RAID_50, "1"));

    EXPECT_EQ(getDefaultStripeSize(create, raid, "1"), "512");
    EXPECT_EQ(getDefaultStripeSize(create, ATTR_VALUE_RAID_50, "2"), "128");
    EXPECT_EQ(getDefaultStripeSize(create, ATTR_VALUE_RAID_50, "3"), "");
    EXPECT_FALSE(isValidStripeSize(create, raid, "1", "128"));

    EXPECT_EQ(getDefaultSectors(create, raid, "1", "512"), "32");
    EXPECT_FALSE(isValidSectors(create, raid, "1", "512", "63"));
    EXPECT_THAT(getLogicalDriveLimits(create, ATTR_VALUE_RAID_50, "2", "128", "32"),
                testing::FieldsAre("32640", "200000"));
    EXPECT_THAT(getLogicalDriveLimits(create, raid, "1", "512", "63"), testing::FieldsAre("", ""));
}

TEST_F(Capabilities, AMigrationDefaultsToTwoParityGroups)
{
    EXPECT_FALSE(isMigrateRaidSupported(device, ATTR_VALUE_RAID_50));
    device->offer(OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE).describe = describeLayouts;

    std::string groups;
    EXPECT_TRUE(isValidMigrateParityGroups(device, ATTR_VALUE_RAID_10, groups));
    EXPECT_EQ(groups, "");
    EXPECT_TRUE(isValidMigrateStripeSize(device, ATTR_VALUE_RAID_50, groups, "128"));
    EXPECT_EQ(groups, "2");
    EXPECT_FALSE(isValidMigrateParityGroups(device, ATTR_VALUE_RAID_10, groups));
}

TEST_F(Capabilities, OnlyABoundThatExistsCanExcludeAValue)
{
    const auto admits = [&](const char* value) {
        return isWithinCapabilityRange(device, OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS,
                                       ATTR_NAME_SURFACE_ANALYSIS_DELAY, value);
    };
    EXPECT_TRUE(admits("31"));

    device->offer(OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS).describe = [](Capability& root) {
        root.addRange(ATTR_NAME_SURFACE_ANALYSIS_DELAY, InstanceType::Numeric, 0, 30);
    };
    for (const char* value : {"0", "30"})
        EXPECT_TRUE(admits(value)) << value;
    for (const char* value : {"-1", "31", "4294967297"})
        EXPECT_FALSE(admits(value)) << value;
}

TEST_F(Capabilities, ACacheShareIsJudgedInTheTermsOfItsKeyword)
{
    device->offer(OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR).describe = [](Capability& root) {
        root.addRange(ATTR_NAME_CACHE_RATIO_READ_PERCENT, InstanceType::Numeric, 10, 75)
            .SetAttribute(ATTR_NAME_CACHE_RATIO_INCREMENT, "5");
    };
    const std::tuple<std::string, bool, std::string, std::string> cases[] = {
        {"75", true, "75", ""},
        {"90", false, "10", ""},
        {"83", true, "83",
         "3000[. Value \"83\" is not a valid Read Cache setting. Must be a multiple of 5. Cannot exceed 75. ]"},
        {"10", false, "90", "3000[. Value \"10\" is not a valid Write Cache setting. Cannot be less than 25. ]"},
        {"95", false, "5", "3000[. Value \"95\" is not a valid Write Cache setting. Cannot exceed 90. ]"},
    };
    for (const auto& [value, isRead, readShare, report] : cases) {
        CollectedErrors errors;
        EXPECT_EQ(getCacheRatioValue(errors, device, value, isRead), readShare);
        EXPECT_EQ(errors.summary(), report);
    }
}

TEST_F(Capabilities, ACacheShareNeedsTheAcceleratorOperation)
{
    CollectedErrors errors;
    getCacheRatioValue(errors, device, "25", true);
    device->offer(OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, Core::unavailable("NO_CACHE"));
    getCacheRatioValue(errors, device, "75", false);

    EXPECT_EQ(errors.summary(), "3001[. Command \"READCACHE:25\" is not available.]"
                                "3001[. Command \"WRITECACHE=75\" is not available. NO CACHE]");
}

TEST_F(Capabilities, AreDescribedWithTheirMarksOrBounds)
{
    device->offer(OPERATION_WRITE_EXTEND_LOGICAL_DRIVE).describe = [](Capability& root) {
        root.addRange(ATTR_NAME_USEABLE_BLOCKS, InstanceType::Block, 1000, 16384);
        root.addChoices(ATTR_NAME_UNIQUE_ID, {"first", "disabled"}, "first", "first");
    };
    const Core::OperationPtr extend = device->GetOperation(OPERATION_WRITE_EXTEND_LOGICAL_DRIVE);

    EXPECT_EQ(getMaxExtendBlocks(device), "16384");
    EXPECT_THAT(getCapabilityOptionTexts(device, extend, ATTR_NAME_USEABLE_BLOCKS),
                testing::ElementsAre("\n\tMax: 8 (Units in MB)\n\tMin: 0 (Units in MB)"));
    EXPECT_EQ(getCapabilityDescription(device, extend, ATTR_NAME_UNIQUE_ID),
              "\n\tfirst (current value) (default value)\n\tdisable\n");
    EXPECT_EQ(getCapabilityDescription(device, extend, ATTR_NAME_RAID), " no options available\n");
}

} // namespace
