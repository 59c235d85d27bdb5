#include "core/operation_registry.h"
#include "operations/config/array/drive_rules.h"
#include "sim/bmic/features.h"
#include "tests/operations/config/array/array_fixture.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using Sim::RaidLevel;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

struct ArrayCreation : ArrayTest {};
struct ArrayDeletion : ArrayTest {};

struct AutomaticConfiguration : ArrayTest {
    /// Only the tool enables the two stages.
    void start(Sim::Machine machine)
    {
        ArrayTest::start(std::move(machine));
        EnableOperationForDeviceType(ATTR_VALUE_TYPE_ARRAY, OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
        EnableOperationForDeviceType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                     OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
        reenumerate();
    }
};

Sim::Machine withSolidStateDrives(Sim::Machine machine, const ArrayTest::Numbers& drives)
{
    for (const unsigned number : drives)
        ArrayTest::driveOf(machine, number).interface = Sim::DriveInterface::SasSsd;
    return machine;
}

TEST_F(ArrayCreation, PlansAnArrayThatSurvivesUntilItsFirstLogicalDrive)
{
    start(twoVolumes(5));
    const auto result =
        perform(controller(), OPERATION_WRITE_CREATE_ARRAY,
                naming({3, 4}, {{ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING}}));
    EXPECT_THAT(result, Has(ATTR_NAME_ARRAY_NUMBER, "1"));
    expectNothingWritten();

    reenumerate();
    EXPECT_THAT(array(1).GetDataDriveMap().drives(), ElementsAre(3, 4));
    EXPECT_THAT(array(1), Has(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING));
    EXPECT_THAT(physicalDrive(3), Has(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA));

    EXPECT_THAT(perform(array(1), OPERATION_WRITE_DELETE_ARRAY), Succeeds());
    reenumerate();
    EXPECT_EQ(all<Schema::Array>().size(), 1U);
    EXPECT_THAT(physicalDrive(3), Has(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    expectNothingWritten();
}

TEST_F(ArrayCreation, ADriveFitsAnArrayWhenItHoldsTheUsedExtentAndNoSpareIsSmaller)
{
    start(twoVolumes(5));
    Schema::PhysicalDrive& drive = physicalDrive(4);
    EXPECT_TRUE(Operations::checkDriveFitsArray(drive, array()));
    EXPECT_TRUE(Operations::checkDriveFitsArray(drive, controller()));

    drive.SetAttribute(ATTR_NAME_TOTAL_BLOCKS, std::to_string(kVolumeBlocks / 2));
    EXPECT_FALSE(Operations::checkDriveFitsArray(drive, array())) << "two volumes lie on each drive of the array";
}

TEST_F(ArrayCreation, TakesNoDriveUnlessAllCanJoin)
{
    Sim::Machine machine = withSolidStateDrives(twoVolumes(6), {4});
    driveOf(machine, 5).failed = true;
    start(machine);
    const auto create = [&](const Arguments& given) {
        return perform(controller(), OPERATION_WRITE_CREATE_ARRAY, given);
    };

    EXPECT_THAT(create({}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(create({{ATTR_NAME_UNIQUE_ID, array().GetUniqueId()}}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(create(naming({3, 0})), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE));
    EXPECT_THAT(create(naming({3, 4})), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE));
    EXPECT_THAT(create(naming({5})), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK));
    controller().SetAttribute(ATTR_NAME_MAX_DRIVES_PER_ARRAY, "0");
    EXPECT_THAT(create(naming({3})),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY));

    EXPECT_EQ(all<Schema::Array>().size(), 1U);
    EXPECT_THAT(physicalDrive(3), Has(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
}

TEST_F(ArrayCreation, DoesNotTakeDrive256ForDriveZero)
{
    Sim::Machine machine = twoVolumes(4);
    machine.controllers.front().maxPhysicalDrives = 512;
    driveOf(machine, 3).fixedNumber = 256;
    start(machine);

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, naming({256})), Succeeds());
    EXPECT_THAT(volume(2).dataDrives, ElementsAre(256));
    expectVolumesIntact(2);
}

TEST_F(ArrayCreation, AllowsOneCachingArrayOfSolidStateDrives)
{
    start(withSolidStateDrives(twoVolumes(6), {4, 5}));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CREATE_CACHING_ARRAY, naming({3})),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CREATE_CACHING_ARRAY, naming({4})), Succeeds());
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY, naming({5})), Succeeds());

    reenumerate();
    EXPECT_THAT(array(1), Has(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE));
    EXPECT_FALSE(array(1).IsAcceleratedIOPath());
    EXPECT_TRUE(array(2).IsAcceleratedIOPath());
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_CREATE_CACHING_ARRAY),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_ARRAY_EXISTS));
}

TEST_F(ArrayCreation, SaysWhyNoCachingArrayCanBeMade)
{
    Sim::Machine withoutCaching = withSolidStateDrives(twoVolumes(4), {3});
    Sim::setSupport(withoutCaching.controllers.front(), Sim::Feature::SsdCaching, false);
    const std::pair<Sim::Machine, const char*> cases[] = {
        {withoutCaching, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED},
        {twoVolumes(4), ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_SSD_DRIVES_FOR_CREATION_NOT_AVAILABLE},
    };
    for (const auto& [machine, reason] : cases) {
        start(machine);
        EXPECT_THAT(availability(controller(), OPERATION_WRITE_CREATE_CACHING_ARRAY), IsRefused(reason));
    }
}

TEST_F(ArrayCreation, MakesARaid0OfEachDriveUntilOneFails)
{
    start(withSolidStateDrives(machineWithDrives(3), {1}));
    fail(bmicForVolume(kSet, 2));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, naming({1, 0, 2})), Not(Succeeds()));

    EXPECT_THAT(volume(0).dataDrives, ElementsAre(1));
    EXPECT_THAT(volume(1).dataDrives, ElementsAre(0));
    reenumerate();
    EXPECT_EQ(all<Schema::Array>().size(), 2U);
}

TEST_F(ArrayDeletion, DeletesItsOwnVolumesOnly)
{
    Sim::Machine machine = twoVolumes(5);
    addVolume(machine, RaidLevel::Raid1, {3, 4});
    start(machine);

    EXPECT_THAT(perform(array(1), OPERATION_WRITE_DELETE_ARRAY), Succeeds());
    EXPECT_EQ(commands(bmic(kSet)).size(), 1U);
    expectVolumesIntact(2);

    reenumerate();
    EXPECT_THAT(perform(array(), OPERATION_WRITE_DELETE_ARRAY), Succeeds());
    reenumerate();
    EXPECT_THAT(all<Schema::Array>(), IsEmpty());
}

TEST_F(ArrayDeletion, SparesAMountedVolume)
{
    Sim::Machine machine = twoVolumes(3);
    machine.controllers.front().logicalDrives.front().host.mounted = true;
    start(machine);

    EXPECT_THAT(perform(array(), OPERATION_WRITE_DELETE_ARRAY), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS));
    EXPECT_THAT(perform(array(), OPERATION_WRITE_DELETE_ARRAY_DRIVE, naming({2})),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));
    expectNothingWritten();
}

TEST_F(ArrayDeletion, SparesVolumesThatMayBeInUse)
{
    Sim::Machine machine = twoVolumes(3);
    machine.state<Sim::HostSettings>().absent = {"/etc/mtab", "/proc/self/mounts"};
    start(machine);

    EXPECT_THAT(perform(array(), OPERATION_WRITE_DELETE_ARRAY),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MOUNT_TABLES_UNREADABLE));
    expectNothingWritten();
}

TEST_F(AutomaticConfiguration, FillsUnusedSpaceWithTheLevelAskedFor)
{
    for (const auto& [asked, built] : {std::pair{"Any", RaidLevel::Raid5}, {ATTR_VALUE_RAID_0, RaidLevel::Raid0}}) {
        start(twoVolumes(3));
        EXPECT_THAT(perform(array(), OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, {{ATTR_NAME_RAID, asked}}), Succeeds());
        EXPECT_EQ(volume(2).raid, built);
        expectVolumesIntact(2);
    }
}

TEST_F(AutomaticConfiguration, LeavesNothingForASecondRun)
{
    start(twoVolumes(3));
    const auto level = capability(controller(), OPERATION_WRITE_AUTO_CONFIGURE_STORAGE)->findClass(ATTR_NAME_RAID);
    ASSERT_TRUE(level);
    ASSERT_EQ(level->defaultInstance()->value(), ATTR_VALUE_RAID_5);

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_AUTO_CONFIGURE_STORAGE, {{ATTR_NAME_RAID, ATTR_VALUE_RAID_5}}),
                Succeeds());
    EXPECT_EQ(simController().logicalDrives.size(), 3U);
    EXPECT_EQ(volume(2).offset, 816128U);
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_AUTO_CONFIGURE_STORAGE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE));
}

TEST_F(AutomaticConfiguration, BuildsAnArrayOfEachInterfaceLargestFirst)
{
    Sim::Machine machine = withSolidStateDrives(machineWithDrives(6), {0, 1});
    driveOf(machine, 3).blocks += 4096;
    driveOf(machine, 5).failed = true;
    start(machine);

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_AUTO_CONFIGURE_STORAGE, {{ATTR_NAME_RAID, ATTR_VALUE_RAID_5}}),
                Succeeds());
    EXPECT_THAT(volume(0).dataDrives, ElementsAre(2, 3, 4));
    EXPECT_EQ(volume(0).raid, RaidLevel::Raid5);
    EXPECT_THAT(volume(1).dataDrives, ElementsAre(0, 1));
    EXPECT_EQ(volume(1).raid, RaidLevel::Raid1);
}

TEST_F(AutomaticConfiguration, LeavesOutADriveWhoseSizeIsNotKnown)
{
    Sim::Machine machine = twoVolumes(8);
    driveOf(machine, 7).blocks = 0;
    start(machine);
    ASSERT_THAT(physicalDrive(7), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SIZE_NOT_VALID));

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE,
                        {{ATTR_NAME_RAID, ATTR_VALUE_RAID_5}, {ATTR_NAME_ASSIGN_SPARE, ATTR_VALUE_ASSIGN_SPARE_TRUE}}),
                Succeeds());
    ASSERT_EQ(simController().logicalDrives.size(), 3U);
    EXPECT_THAT(volume(2).dataDrives, ElementsAre(4, 5, 6));
    EXPECT_THAT(volume(2).spareDrives, ElementsAre(3));
    EXPECT_EQ(volume(2).raid, RaidLevel::Raid5);
    expectVolumesIntact(2);
}

TEST_F(AutomaticConfiguration, ReportsAFailedCreationAndLeavesNoEmptyArray)
{
    start(machineWithDrives(3));
    fail(bmic(kSet));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_AUTO_CONFIGURE_STORAGE), Not(Succeeds()));
    reenumerate();
    EXPECT_THAT(all<Schema::Array>(), IsEmpty());
}

} // namespace
