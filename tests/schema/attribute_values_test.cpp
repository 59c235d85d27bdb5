#include "commands/payloads/logical_drive.h"
#include "commands/payloads/physical_drive.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/product_ids.h"
#include "schema/enclosure/sep.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Schema;

namespace {

TEST(AttributeValues, PrioritiesFollowTheirThresholdsOnceALogicalDriveExists)
{
    const struct {
        bool rapid;
        std::uint16_t logicalDrives;
        std::uint8_t priority;
        const char* value;
    } cases[] = {
        {false, 0, 0, ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
        {false, 1, 0, ATTR_VALUE_REBUILD_PRIORITY_LOW},
        {false, 1, 117, ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
        {false, 1, 118, ATTR_VALUE_REBUILD_PRIORITY_HIGH},
        {true, 0, 64, ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
        {true, 1, 64, ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW},
        {true, 1, 70, ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
        {true, 1, 76, ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH},
    };
    for (const auto& [rapid, logicalDrives, priority, value] : cases)
        EXPECT_EQ(ArrayController::ToRebuildPriorityValue(rapid, logicalDrives, priority), value) << +priority;
    EXPECT_EQ(ArrayController::ToExpandPriorityValue(0, 0), ATTR_VALUE_EXPAND_PRIORITY_MEDIUM);
    EXPECT_EQ(ArrayController::ToExpandPriorityValue(1, 0), ATTR_VALUE_EXPAND_PRIORITY_LOW);
}

TEST(AttributeValues, ARedundancyFailureHasAReasonAndNoFailureHasNone)
{
    EXPECT_EQ(ArrayController::ToRedundancyStateValue(0), "");
    EXPECT_EQ(ArrayController::ToRedundancyStateValue(8), ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY);
    EXPECT_EQ(ArrayController::ToRedundancyStateValue(11), ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON);
}

TEST(AttributeValues, TheFirmwareFamilyIsKnownByItsAttribute)
{
    const auto controller = std::make_shared<ArrayController>("", 32, 128, "key");
    EXPECT_FALSE(controller->IsKaldrenFirmwareFamily());
    controller->SetAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN);
    EXPECT_TRUE(controller->IsKaldrenFirmwareFamily());
}

TEST(AttributeValues, OnlySATAAndSASDrivesCanBeSolidState)
{
    const auto interfaceOf = [](std::uint8_t deviceType, std::uint32_t rpm, std::uint16_t flags) {
        auto identity = PhysicalDrive::Identity::zeroed();
        identity->bDeviceType = deviceType;
        identity->dwRPM = rpm;
        identity->wExtraDeviceFlags = flags;
        return PhysicalDrive::ToInterfaceTypeValue(identity);
    };
    EXPECT_EQ(interfaceOf(3, 1, 0), ATTR_VALUE_INTERFACE_SATA_SSD);
    EXPECT_EQ(interfaceOf(2, 7200, 0x20), ATTR_VALUE_INTERFACE_SAS_SSD);
    EXPECT_EQ(interfaceOf(2, 7200, 0), ATTR_VALUE_INTERFACE_SAS);
    EXPECT_EQ(interfaceOf(6, 1, 0), ATTR_VALUE_INTERFACE_SEP);
}

TEST(AttributeValues, TheEraseFlagOverridesOnlyAGoodStatus)
{
    auto status = Common::copy_ptr<LOGICAL_DRIVE_STATUS>::zeroed();
    EXPECT_EQ(LogicalDrive::ToStatusValue(status), ATTR_VALUE_STATUS_OK);
    status.bytes()[538] = 0x80;
    EXPECT_EQ(LogicalDrive::ToStatusValue(status), ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
    status->bUnitStatus = 16;
    EXPECT_EQ(LogicalDrive::ToStatusValue(status), ATTR_VALUE_STATUS_UNKNOWN);
}

TEST(AttributeValues, TheRAIDLevelDependsOnGroupsAndMirrorDrives)
{
    const struct {
        std::uint8_t faultTolerance;
        std::uint8_t distribution;
        std::uint16_t drives;
        const char* level;
    } cases[] = {
        {2, 2, 1, ATTR_VALUE_RAID_1},
        {2, 2, 2, ATTR_VALUE_RAID_10},
        {3, 2, 1, ATTR_VALUE_RAID_5},
        {3, 7, 2, ATTR_VALUE_RAID_50},
        {5, 2, 2, ATTR_VALUE_RAID_6},
        {5, 10, 4, ATTR_VALUE_RAID_60},
        {6, 2, 2, ATTR_VALUE_RAID_1ADM},
        {6, 2, 4, ATTR_VALUE_RAID_10ADM},
        {6, 7, 2, ""},
        {7, 2, 0, ""},
    };
    for (const auto& [faultTolerance, distribution, drives, level] : cases)
        EXPECT_EQ(LogicalDrive::ToRAIDLevelValue(faultTolerance, distribution, drives), level);
}

TEST(EnclosureProcessor, FeaturesNeedTheExactProductAndARecentRevision)
{
    const struct {
        const char* product;
        const char* revision;
        bool zoning;
        bool configurationMode;
    } cases[] = {
        {PRODUCT_ID_ZONING_BACKPLANE_2, "3.1", true, false},
        {PRODUCT_ID_ZONING_BACKPLANE_2, "3.0999", false, false},
        {PRODUCT_ID_ZONING_BACKPLANE_2, "", false, false},
        {"ZONEPLANE.2", "3.1", false, false},
        {PRODUCT_ID_WELKARN, "2", false, true},
        {PRODUCT_ID_VIRMOTH, "1.99", false, false},
    };
    for (const auto& [product, revision, zoning, configurationMode] : cases) {
        SEP processor("");
        processor.SetAttribute(ATTR_NAME_PRODUCT_ID, product);
        processor.SetAttribute(ATTR_NAME_FIRMWARE_REVISION, revision);
        EXPECT_EQ(processor.IsZoningSupported(), zoning) << product << revision;
        EXPECT_EQ(processor.IsConfigurationModeSupported(), configurationMode) << product << revision;
    }
}

TEST(LogicalDriveState, GathersEveryEntryInOrder)
{
    LogicalDrive drive(0, "");
    drive.SetAttribute(ATTR_NAME_STATE, "no list");
    for (const char* state : {"b", "a", "b"})
        drive.AddState(state);
    EXPECT_THAT(drive.GetList(ATTR_NAME_STATE), testing::ElementsAre("b", "a", "b"));
}

struct SplitMirror : testing::Test {
    SplitMirror()
    {
        describe(first, "11", "22");
        describe(second, "22", "11");
    }

    static void describe(LogicalDrive& half, const char* signature, const char* partner)
    {
        half.SetAttribute(ATTR_NAME_SIGNATURE, signature);
        half.SetAttribute(ATTR_NAME_SIGNATURE_OTHER, partner);
        half.SetAttribute(ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
        for (const char* name : {ATTR_NAME_TOTAL_BLOCKS, ATTR_NAME_STRIPE_SIZE, ATTR_NAME_SECTORS,
                                 ATTR_NAME_ARRAY_ACCELERATOR, ATTR_NAME_DATA_OFFSET})
            half.SetAttribute(name, "1000");
    }

    void setOnBoth(const char* name, const char* value)
    {
        first.SetAttribute(name, value);
        second.SetAttribute(name, value);
    }

    bool arePartners() const { return first.IsSplitMirrorPartner(controller, second); }

    ArrayController controller{"", 32, 128, "K"};
    LogicalDrive first{0, ""};
    LogicalDrive second{1, ""};
};

TEST_F(SplitMirror, HalvesNameEachOtherAndAgreeInLayout)
{
    EXPECT_TRUE(arePartners());
    for (const char* name : {ATTR_NAME_SIGNATURE, ATTR_NAME_SIGNATURE_OTHER, ATTR_NAME_RAID, ATTR_NAME_TOTAL_BLOCKS,
                             ATTR_NAME_DATA_OFFSET}) {
        second.SetAttribute(name, "7");
        EXPECT_FALSE(arePartners()) << name;
        describe(second, "22", "11");
    }
}

TEST_F(SplitMirror, OneHalfMayStayMirroredWithThreeWayMirroring)
{
    second.SetAttribute(ATTR_NAME_RAID, ATTR_VALUE_RAID_1);
    second.SetAttribute(ATTR_NAME_TOTAL_BLOCKS, "2000");
    EXPECT_FALSE(arePartners());
    controller.SetFlag(ATTR_NAME_NWAY_MIRRORING_ENABLED, true);
    EXPECT_TRUE(arePartners());
}

TEST_F(SplitMirror, EncryptedHalvesMustBeInTheSameState)
{
    controller.SetFlag(ATTR_NAME_ENCRYPTION_ENABLED, true);
    setOnBoth(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
    EXPECT_FALSE(arePartners());

    for (const char* name :
         {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
          ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
          ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING})
        setOnBoth(name, "no");
    EXPECT_TRUE(arePartners());

    second.SetFlag(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, true);
    EXPECT_FALSE(arePartners());
}

} // namespace
