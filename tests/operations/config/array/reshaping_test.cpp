#include "operations/config/array/plan/virtual_array.h"
#include "operations/config/array/reshape/filters.h"
#include "sim/bmic/drive/device_identity.h"
#include "sim/bmic/features.h"
#include "tests/operations/config/array/array_fixture.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using Sim::RaidLevel;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

struct Reshaping : ArrayTest {};

Sim::Machine oneVolume(unsigned driveCount, RaidLevel level, const ArrayTest::Numbers& drives, unsigned groups = 0)
{
    Sim::Machine machine = machineWithDrives(driveCount);
    ArrayTest::addVolume(machine, level, drives, groups);
    return machine;
}

Sim::LogicalDrive& volumeOf(Sim::Machine& machine, unsigned number)
{
    return machine.controllers.front().logicalDrives.at(number);
}

TEST_F(Reshaping, ExpandsFrontToBackAndShrinksBackToFront)
{
    for (const unsigned maxPhysicalDrives : {128, 256}) {
        Sim::Machine machine = twoVolumes(4);
        machine.controllers.front().maxPhysicalDrives = maxPhysicalDrives;
        start(machine);

        EXPECT_THAT(perform(array(), OPERATION_WRITE_EXPAND_ARRAY, naming({3})), Succeeds());
        EXPECT_THAT(offsetsSent(), ElementsAre(0, 272000));
        EXPECT_THAT(volume(1).dataDrives, ElementsAre(0, 1, 2, 3));
        expectVolumesIntact(2);

        reenumerate();
        clearCommands();
        EXPECT_THAT(perform(array(), OPERATION_WRITE_SHRINK_ARRAY, naming({1})), Succeeds());
        EXPECT_THAT(offsetsSent(), ElementsAre(408064, 0));
        EXPECT_THAT(volume(0).dataDrives, ElementsAre(0, 2, 3));
        expectVolumesIntact(2);
    }
}

TEST_F(Reshaping, StopsAtAFailedWriteAndKeepsTheEarlierOnes)
{
    start(twoVolumes(4));
    fail(bmic(kChange), nth(2));
    EXPECT_THAT(perform(array(), OPERATION_WRITE_EXPAND_ARRAY, naming({3})), Not(Succeeds()));
    EXPECT_EQ(volume(0).dataDrives.size(), 4U);
    EXPECT_EQ(volume(1).dataDrives.size(), 3U);
    expectVolumesIntact(2);
}

TEST_F(Reshaping, TurnsAMirrorOnAnOddNumberOfDrivesIntoParity)
{
    const struct {
        bool raid6, raid5;
        RaidLevel outcome;
    } cases[] = {{true, true, RaidLevel::Raid6}, {false, true, RaidLevel::Raid5}, {false, false, RaidLevel::Raid1}};
    for (const auto& [raid6, raid5, outcome] : cases) {
        Sim::Machine machine = oneVolume(5, RaidLevel::Raid1, {0, 1, 2, 3});
        setSupport(machine.controllers.front(), Sim::Feature::Raid6, raid6);
        setSupport(machine.controllers.front(), Sim::Feature::Raid5, raid5);
        start(machine);

        EXPECT_EQ(perform(array(), OPERATION_WRITE_EXPAND_ARRAY, naming({4})).IsSuccess(), raid5);
        EXPECT_EQ(volume(0).raid, outcome);
        expectVolumesIntact(1);
    }
}

TEST_F(Reshaping, AddsAndRemovesWholeParityGroups)
{
    start(oneVolume(9, RaidLevel::Raid50, {0, 1, 2, 3, 4, 5}, 2));
    const Arguments addGroups{{ATTR_NAME_EXPAND_TYPE, ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS}};
    const auto ways = capability(array(), OPERATION_WRITE_EXPAND_ARRAY)->findClass(ATTR_NAME_EXPAND_TYPE);
    EXPECT_THAT(*ways->defaultInstance()->findClass(ATTR_NAME_UNIQUE_ID),
                Has(ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT, "2"));
    EXPECT_THAT(perform(array(), OPERATION_WRITE_EXPAND_ARRAY, naming({6, 7}, addGroups)),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS));

    EXPECT_THAT(perform(array(), OPERATION_WRITE_EXPAND_ARRAY, naming({6, 7, 8}, addGroups)), Succeeds());
    EXPECT_EQ(volume(0).parityGroups, 3U);

    reenumerate();
    EXPECT_THAT(perform(array(), OPERATION_WRITE_SHRINK_ARRAY,
                        naming({0, 1, 2}, {{ATTR_NAME_SHRINK_TYPE, ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS}})),
                Succeeds());
    EXPECT_EQ(volume(0).parityGroups, 2U);
    expectVolumesIntact(1);
}

TEST_F(Reshaping, AddsParityGroupsToAnArrayWithoutThemAsSingleDrives)
{
    start(twoVolumes(4));
    EXPECT_THAT(perform(array(), OPERATION_WRITE_EXPAND_ARRAY,
                        naming({3}, {{ATTR_NAME_EXPAND_TYPE, ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS}})),
                Succeeds());
    EXPECT_THAT(offsetsSent(), ElementsAre(0, 272000));
    EXPECT_THAT(volume(1).dataDrives, ElementsAre(0, 1, 2, 3));
    expectVolumesIntact(2);
}

TEST_F(Reshaping, RefusesWrongDrivesBeforeAnyWrite)
{
    Sim::Machine machine = twoVolumes(9, {0, 1, 2, 3});
    addVolume(machine, RaidLevel::Raid0, {4});
    driveOf(machine, 5).blocks = 500000;
    driveOf(machine, 6).interface = Sim::DriveInterface::Sata;
    driveOf(machine, 7).failed = true;
    start(machine);

    const struct {
        const char* operation;
        Numbers drives;
        const char* reason;
    } cases[] = {
        {OPERATION_WRITE_EXPAND_ARRAY, {8, 4}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {OPERATION_WRITE_EXPAND_ARRAY, {5}, ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL},
        {OPERATION_WRITE_EXPAND_ARRAY, {6}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {OPERATION_WRITE_EXPAND_ARRAY, {7}, ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK},
        {OPERATION_WRITE_SHRINK_ARRAY, {2, 3}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS},
        {OPERATION_WRITE_MOVE_ARRAY, {0, 1, 2, 4}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {OPERATION_WRITE_MOVE_ARRAY, {0, 1, 2, 5}, ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL},
        {OPERATION_WRITE_MOVE_ARRAY, {0, 1, 2, 6}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {OPERATION_WRITE_MOVE_ARRAY, {0, 1, 8}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS},
    };
    for (const auto& [operation, drives, reason] : cases)
        EXPECT_THAT(perform(array(), operation, naming(drives)), FailsWith(reason)) << operation << drives.back();
    EXPECT_THAT(perform(array(), OPERATION_WRITE_SHRINK_ARRAY, naming({4})),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    expectNothingWritten();
}

TEST_F(Reshaping, SaysWhyAnArrayCannotChange)
{
    Sim::Machine full = oneVolume(2, RaidLevel::Raid0, {0, 1});
    volumeOf(full, 0).blocks = 1500000000;
    volumeOf(full, 0).blocksPerDrive = volumeOf(full, 0).neededBlocksPerDrive();

    const struct {
        Sim::Machine machine;
        const char* operation;
        const char* reason;
    } cases[] = {
        {twoVolumes(3), OPERATION_WRITE_EXPAND_ARRAY,
         ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE},
        {oneVolume(5, RaidLevel::Raid1Adm, {0, 1, 2}), OPERATION_WRITE_EXPAND_ARRAY,
         ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS},
        {twoVolumes(3), OPERATION_WRITE_SHRINK_ARRAY, ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED},
        {full, OPERATION_WRITE_SHRINK_ARRAY, ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED},
        {twoVolumes(4), OPERATION_WRITE_HEAL_ARRAY, ATTR_VALUE_UNAVAILABLE_REASON_NO_FAILED_DRIVES},
        {twoVolumes(3), OPERATION_WRITE_REMOVE_ARRAY_GAPS, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS},
        {twoVolumes(3), OPERATION_WRITE_ALIGN_LOGICAL_DRIVES,
         ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES},
    };
    for (const auto& [described, operation, reason] : cases) {
        start(described);
        EXPECT_THAT(availability(array(), operation), IsRefused(reason)) << operation;
    }
    EXPECT_THAT(Operations::WriteManageDataDrivesFilter().Apply(array()),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0));
}

TEST_F(Reshaping, MovesAnArrayWithItsSparesUnlessTheInterfaceChanges)
{
    Sim::Machine machine = oneVolume(6, RaidLevel::Raid1, {0, 1});
    volumeOf(machine, 0).spareDrives = {2};
    driveOf(machine, 3).blocks = 2000000;
    driveOf(machine, 4).interface = driveOf(machine, 5).interface = Sim::DriveInterface::Sata;
    start(machine);

    EXPECT_THAT(perform(array(), OPERATION_WRITE_MOVE_ARRAY, naming({0, 3})), Succeeds());
    EXPECT_THAT(volume(0).dataDrives, ElementsAre(0, 3));
    EXPECT_THAT(volume(0).spareDrives, ElementsAre(2));

    reenumerate();
    EXPECT_THAT(perform(array(), OPERATION_WRITE_MOVE_ARRAY, naming({4, 5})), Succeeds());
    EXPECT_THAT(volume(0).dataDrives, ElementsAre(4, 5));
    EXPECT_THAT(volume(0).spareDrives, IsEmpty());
    expectVolumesIntact(1);
}

TEST_F(Reshaping, HealsByRebuildingWhatSurvivedAndSettingUpWhatDidNot)
{
    Sim::Machine machine = oneVolume(4, RaidLevel::Raid5, {0, 1, 2});
    addVolume(machine, RaidLevel::Raid0, {0, 1, 2});
    driveOf(machine, 1).failed = true;
    start(machine);

    EXPECT_THAT(perform(array(), OPERATION_WRITE_HEAL_ARRAY, naming({3})), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kChange, kSet));
    expectVolumesIntact(1);
    reenumerate();
    EXPECT_THAT(array().GetDataDriveMap().drives(), ElementsAre(0, 2, 3));
    EXPECT_THAT(logicalDrive(1), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
}

TEST_F(Reshaping, HealsOnlyWithAFreeDriveForEachFailedOne)
{
    Sim::Machine machine = twoVolumes(9);
    addVolume(machine, RaidLevel::Raid1, {3, 4});
    volumeOf(machine, 2).spareDrives = {5};
    driveOf(machine, 6).blocks = 300000;
    driveOf(machine, 1).failed = true;
    start(machine);

    const struct {
        Numbers drives;
        const char* reason;
    } cases[] = {
        {{5}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {{3}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {{0}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {{6}, ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL},
        {{7, 8}, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS},
    };
    for (const auto& [drives, reason] : cases)
        EXPECT_THAT(perform(array(), OPERATION_WRITE_HEAL_ARRAY, naming(drives)), FailsWith(reason)) << drives.front();
    expectNothingWritten();

    EXPECT_THAT(perform(array(), OPERATION_WRITE_HEAL_ARRAY, naming({7})), Succeeds());
    EXPECT_THAT(volume(1).dataDrives, ElementsAre(0, 2, 7));
    expectVolumesIntact(2);
    EXPECT_EQ(volume(2).data, "volume 2");
}

TEST_F(Reshaping, ReleasesASpareThatIsSmallerThanEveryDriveThatRemains)
{
    Sim::Machine machine = oneVolume(6, RaidLevel::Raid5, {0, 1, 2, 3});
    volumeOf(machine, 0).spareDrives = {4};
    driveOf(machine, 0).blocks = driveOf(machine, 4).blocks = 2000000;
    start(machine);
    EXPECT_THAT(perform(array(), OPERATION_WRITE_SHRINK_ARRAY, naming({0})), Succeeds());
    EXPECT_THAT(volume(0).spareDrives, IsEmpty());

    driveOf(machine, 0).failed = true;
    start(machine);
    EXPECT_THAT(perform(array(), OPERATION_WRITE_HEAL_ARRAY, naming({5})),
                Has(ATTR_NAME_OPERATION_EXTENDED_INFO, ATTR_VALUE_OPERATION_EXTENDED_INFO_SPARE_REMOVED));
    EXPECT_THAT(volume(0).spareDrives, IsEmpty());
}

TEST_F(Reshaping, TakesAVolumeOutOfTheCacheBeforeItJoinsAnAcceleratedArray)
{
    constexpr std::uint8_t kSetCache = 0xC0;
    constexpr std::uint8_t kBypassesCache = 0x08;
    Sim::Machine machine = oneVolume(2, RaidLevel::Raid0, {0});
    driveOf(machine, 1).interface = Sim::DriveInterface::SasSsd;
    start(machine);
    ASSERT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY, naming({1})), Succeeds());
    reenumerate();
    ASSERT_THAT(perform(array(1), OPERATION_WRITE_CREATE_LOGICAL_DRIVE,
                        {{ATTR_NAME_RAID, ATTR_VALUE_RAID_0},
                         {ATTR_NAME_STRIPE_SIZE, "128"},
                         {ATTR_NAME_USEABLE_BLOCKS, "816000"}}),
                Succeeds());
    reenumerate();
    clearCommands();

    EXPECT_THAT(
        perform(logicalDrive(0), OPERATION_WRITE_MOVE_LOGICAL_DRIVE, {{ATTR_NAME_UNIQUE_ID, array(1).GetUniqueId()}}),
        Succeeds());
    ASSERT_THAT(opcodes(anyWrite()), ElementsAre(kSetCache, kChange));
    EXPECT_TRUE(commands(bmic(kChange))[0].payload<LOGICAL_DRIVE_CONFIG>().bMoreUnitFlags & kBypassesCache);
    reenumerate();
    EXPECT_EQ(all<Schema::Array>().size(), 1U);
    expectVolumesIntact(1);
}

TEST_F(Reshaping, ClosesGapsWithoutCuttingAVolumeToWholeCylinders)
{
    Sim::Machine machine = twoVolumes(3);
    Sim::LogicalDrive& second = volumeOf(machine, 1);
    second.offset = 1000000;
    second.blocks += 100;
    second.blocksPerDrive = second.neededBlocksPerDrive();
    start(machine);

    EXPECT_THAT(perform(array(), OPERATION_WRITE_REMOVE_ARRAY_GAPS), Succeeds());
    EXPECT_THAT(offsetsSent(), ElementsAre(408064));
    EXPECT_EQ(volume(1).blocks, kVolumeBlocks + 100);
    EXPECT_EQ(volume(1).data, "volume 1");
}

TEST_F(Reshaping, AlignsVolumesToNativeBlocks)
{
    Sim::Machine machine = oneVolume(1, RaidLevel::Raid0, {0});
    volumeOf(machine, 0).blocks = volumeOf(machine, 0).blocksPerDrive = kVolumeBlocks + 3;
    addVolume(machine, RaidLevel::Raid0, {0});
    driveOf(machine, 0).state<Sim::DeviceCondition>().physicalBlockExponent = 3;
    start(machine);

    EXPECT_THAT(perform(array(), OPERATION_WRITE_ALIGN_LOGICAL_DRIVES), Succeeds());
    EXPECT_EQ(volume(1).offset, kVolumeBlocks + 8);
    EXPECT_EQ(volume(1).data, "volume 1");
    reenumerate();
    EXPECT_THAT(availability(array(), OPERATION_WRITE_ALIGN_LOGICAL_DRIVES),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES));
}

TEST_F(Reshaping, MovesAVolumeToTheSameOffsetOfAnotherArrayBeforeClosingItsGap)
{
    start(twoVolumes(6));
    ASSERT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY, naming({3, 4, 5})), Succeeds());
    reenumerate();
    const auto moveTo = [&](const Schema::Array& target) {
        return perform(logicalDrive(0), OPERATION_WRITE_MOVE_LOGICAL_DRIVE,
                       {{ATTR_NAME_UNIQUE_ID, target.GetUniqueId()}});
    };

    EXPECT_THAT(moveTo(array(0)), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    fail(bmic(kChange), nth(1));
    EXPECT_THAT(moveTo(array(1)), Not(Succeeds()));
    EXPECT_EQ(offsetsSent().size(), 1U);

    EXPECT_THAT(moveTo(array(1)), Succeeds());
    EXPECT_THAT(volume(0).dataDrives, ElementsAre(3, 4, 5));
    EXPECT_EQ(volume(1).offset, 0U);
    expectVolumesIntact(2);
}

TEST_F(Reshaping, PushesLaterVolumesAwayBeforeOneGrows)
{
    start(twoVolumes(3));
    Operations::VirtualArray plan(array());
    plan.extendLogicalDrive(0, 2 * kVolumeBlocks + 5000);
    EXPECT_THAT(plan.commit(), Succeeds());
    EXPECT_THAT(offsetsSent(), ElementsAre(816000, 0));
    EXPECT_EQ(volume(0).blocks, 2 * kVolumeBlocks);
    EXPECT_EQ(volume(1).data, "volume 1");
}

TEST_F(Reshaping, SendsNothingOfAPlanThatCannotWork)
{
    using Operations::VirtualArray;
    const std::function<void(VirtualArray&)> plans[] = {
        [](VirtualArray& plan) { plan.extendLogicalDrive(0, 3000000000); },
        [](VirtualArray& plan) { plan.extendLogicalDrive(0, 8160); },
        [](VirtualArray& plan) { plan.migrateLogicalDrive(0, ATTR_VALUE_RAID_10, 0, 128); },
        [](VirtualArray& plan) { plan.migrateLogicalDrive(0, ATTR_VALUE_RAID_50, 0, 128); },
        [](VirtualArray& plan) { plan.migrateLogicalDrive(0, ATTR_VALUE_RAID_0, 0, 0); },
        [](VirtualArray& plan) {
            plan.extendLogicalDrive(0, kVolumeBlocks + 8160);
            plan.migrateLogicalDrive(1, ATTR_VALUE_RAID_0, 0, 128); // Moves up onto itself, over more data drives.
        },
    };
    start(twoVolumes(3));
    for (const auto& makePlan : plans) {
        const auto plan = Operations::VirtualArrayFactory::getVirtualArray(array());
        EXPECT_TRUE(plan->validate()) << "the plan before it was not released";
        makePlan(*plan);
        EXPECT_THAT(plan->commit(), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    }
    expectNothingWritten();
}

} // namespace
