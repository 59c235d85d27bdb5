// What migrating and extending a logical drive offer and refuse. The changes themselves are tested through scripts.

#include "schema/capability_mask.h"
#include "sim/bmic/features.h"
#include "tests/operations/config/array/array_fixture.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using testing::ElementsAre;

namespace {

constexpr const char* kMigrate = OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE;
constexpr const char* kExtend = OPERATION_WRITE_EXTEND_LOGICAL_DRIVE;

struct VolumeTransformation : ArrayTest {
    Core::CapabilityPtr levels() { return capability(logicalDrive(0), kMigrate)->findClass(ATTR_NAME_RAID); }

    Core::OperationReturn extendTo(std::uint64_t blocks)
    {
        return perform(logicalDrive(0), kExtend, {{ATTR_NAME_USEABLE_BLOCKS, std::to_string(blocks)}});
    }
};

TEST_F(VolumeTransformation, OffersTheGroupingsThatTheDrivesAllow)
{
    Sim::Machine server = machineWithDrives(12);
    addVolume(server, Sim::RaidLevel::Raid50, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3);
    start(server);

    const auto groupsOf = [&](const char* level) {
        return levels()->findInstance(level)->findClass(ATTR_NAME_PARITY_GROUP_COUNT);
    };
    EXPECT_FALSE(levels()->findInstance(ATTR_VALUE_RAID_1));
    EXPECT_EQ(levels()->currentInstance()->value(), ATTR_VALUE_RAID_50);
    EXPECT_THAT(groupsOf(ATTR_VALUE_RAID_60)->instanceValues(), ElementsAre("2", "3"));
    EXPECT_FALSE(groupsOf(ATTR_VALUE_RAID_60)->currentInstance());

    const Core::CapabilityPtr groups = groupsOf(ATTR_VALUE_RAID_50);
    EXPECT_THAT(groups->instanceValues(), ElementsAre("2", "3", "4"));
    EXPECT_EQ(groups->defaultInstance()->value(), "2");
    EXPECT_EQ(groups->currentInstance()->value(), "3");
    EXPECT_EQ(groups->currentInstance()->findClass(ATTR_NAME_STRIPE_SIZE)->currentInstance()->value(), "128");
}

TEST_F(VolumeTransformation, OffersOnlyWhatRoomAndMemoryAllow)
{
    start(R"({"controllers": [{"slot": 1, "cache": {"transformationSize": 1},
        "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048578048}, {"port": "1I", "box": 1, "bay": 2, "blocks": 1048578048},
                   {"port": "1I", "box": 1, "bay": 3, "blocks": 1048578048}, {"port": "1I", "box": 1, "bay": 4, "blocks": 1048578048}],
        "logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2, 3], "stripBlocks": 128}]}]})");

    // The array is full. Under RAID 0, a stripe of 256 would need lcm(3 * 128, 4 * 256) = 3072 of the 2048 blocks.
    EXPECT_THAT(levels()->instanceValues(), ElementsAre(ATTR_VALUE_RAID_0, ATTR_VALUE_RAID_5));
    const Core::CapabilityPtr stripes = levels()->findInstance(ATTR_VALUE_RAID_0)->findClass(ATTR_NAME_STRIPE_SIZE);
    EXPECT_EQ(stripes->instanceValues().back(), "128");
    EXPECT_EQ(stripes->defaultInstance()->value(), "128");
    EXPECT_THAT(availability(logicalDrive(0), kExtend),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE));
}

TEST_F(VolumeTransformation, ChangesTheParityLayoutAsAnExperiment)
{
    start(twoVolumes(3));
    const auto shifts = [&] { return levels()->findInstance(ATTR_VALUE_RAID_5)->findClass(ATTR_NAME_PARITY_SHIFT); };
    EXPECT_FALSE(shifts());

    Schema::capabilityMask().m_EnableExperimental = true;
    EXPECT_THAT(perform(logicalDrive(0), kMigrate,
                        {{ATTR_NAME_RAID, ATTR_VALUE_RAID_5},
                         {ATTR_NAME_STRIPE_SIZE, "128"},
                         {ATTR_NAME_PARITY_SHIFT, ATTR_VALUE_PARITY_SHIFT_NEVER}}),
                Succeeds());
    reenumerate();
    ASSERT_TRUE(shifts()->currentInstance());
    EXPECT_EQ(shifts()->currentInstance()->value(), ATTR_VALUE_PARITY_SHIFT_NEVER);
    expectVolumesIntact(2);
}

TEST_F(VolumeTransformation, ATripleMirrorKeepsToTheSafeFullStripeAndItsParityLayout)
{
    Sim::Machine server = machineWithDrives(3);
    addVolume(server, Sim::RaidLevel::Raid5, {0, 1, 2});
    server.controllers[0].state<Sim::Limits>().maxFullStripeMiB = 1; // 2048 blocks: three strips of at most 682.
    start(server);

    const auto stripesOf = [&](const char* level) {
        return levels()->findInstance(level)->findClass(ATTR_NAME_STRIPE_SIZE)->instanceValues();
    };
    ASSERT_TRUE(levels()->findInstance(ATTR_VALUE_RAID_1ADM));
    for (const std::string& stripe : stripesOf(ATTR_VALUE_RAID_1ADM))
        EXPECT_LE(std::stoul(stripe), 682U) << stripe;
    EXPECT_EQ(stripesOf(ATTR_VALUE_RAID_1ADM).back(), "512");
    EXPECT_GT(std::stoul(stripesOf(ATTR_VALUE_RAID_0).back()), 682U); // A plain stripe has no such limit.

    Schema::capabilityMask().m_EnableExperimental = true;
    EXPECT_TRUE(levels()->findInstance(ATTR_VALUE_RAID_1ADM)->findClass(ATTR_NAME_PARITY_SHIFT));
    EXPECT_FALSE(levels()->findInstance(ATTR_VALUE_RAID_0)->findClass(ATTR_NAME_PARITY_SHIFT));
    ASSERT_THAT(perform(logicalDrive(0), kMigrate,
                        {{ATTR_NAME_RAID, ATTR_VALUE_RAID_1ADM},
                         {ATTR_NAME_STRIPE_SIZE, "128"},
                         {ATTR_NAME_PARITY_SHIFT, ATTR_VALUE_PARITY_SHIFT_NEVER}}),
                Succeeds());
    reenumerate();
    EXPECT_EQ(logicalDrive(0).GetValueFor(ATTR_NAME_RAID), ATTR_VALUE_RAID_1ADM);
    EXPECT_EQ(logicalDrive(0).GetValueFor(ATTR_NAME_PARITY_SHIFT), ATTR_VALUE_PARITY_SHIFT_NEVER);
    expectVolumesIntact(1);
}

TEST_F(VolumeTransformation, IsNotOfferedBesideAFailedVolume)
{
    Sim::Machine server = twoVolumes(3);
    server.controllers[0].logicalDrives[1].status = 1; // Failed.
    start(server);
    for (const char* operation : {kMigrate, kExtend})
        EXPECT_THAT(availability(logicalDrive(0), operation),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE));
}

TEST_F(VolumeTransformation, RefusesArgumentsThatMakeNoVolume)
{
    start(twoVolumes(3));
    const auto isInvalid = HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_THAT(perform(logicalDrive(0), kExtend), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(extendTo(32639), isInvalid);
    EXPECT_THAT(perform(logicalDrive(0), kMigrate, {{ATTR_NAME_RAID, ATTR_VALUE_RAID_0}}), isInvalid);
    for (const char* level : {"", ATTR_VALUE_RAID_6, ATTR_VALUE_RAID_50})
        EXPECT_THAT(perform(logicalDrive(0), kMigrate, {{ATTR_NAME_RAID, level}, {ATTR_NAME_STRIPE_SIZE, "128"}}),
                    isInvalid);
    expectNothingWritten();
}

TEST_F(VolumeTransformation, AnExtensionSnapsToTheLargestSizeAndNeverCutsAnythingOff)
{
    Sim::Machine server = machineWithDrives(2);
    Sim::LogicalDrive& odd = addVolume(server, Sim::RaidLevel::Raid0, {0, 1});
    odd.blocks = kVolumeBlocks + 1024;
    odd.blocksPerDrive = odd.neededBlocksPerDrive();
    start(server);

    EXPECT_THAT(extendTo(kVolumeBlocks + 5000), Succeeds());
    EXPECT_EQ(volume(0).blocks, kVolumeBlocks + 1024);

    const std::uint64_t largest =
        capability(logicalDrive(0), kExtend)->findClass(ATTR_NAME_USEABLE_BLOCKS)->GetNumber(ATTR_NAME_MAXIMUM_VALUE);
    EXPECT_THAT(extendTo(largest | 2047), Succeeds());
    EXPECT_EQ(volume(0).blocks, largest);
    EXPECT_EQ(volume(0).data, "volume 0");
}

} // namespace
