#include "sim/bmic/drive/device_identity.h"
#include "tests/operations/config/array/array_fixture.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using Sim::RaidLevel;
using testing::ElementsAre;
using testing::Not;
using testing::SizeIs;

namespace {

constexpr const char* kManage = OPERATION_WRITE_MANAGE_DATA_DRIVES;
constexpr const char* kReplace = OPERATION_WRITE_REPLACE_ARRAY;
constexpr const char* kClone = OPERATION_WRITE_CLONE_ARRAY;

class Transformation : public ArrayTest {
public:
    /// Two volumes on the first of twelve SAS drives; drives 12 to 15 are SATA.
    static Sim::Machine server(RaidLevel level, const Numbers& drives, unsigned groups = 0)
    {
        Sim::Machine machine = machineWithDrives(16);
        for (unsigned number = 12; number < 16; ++number)
            driveOf(machine, number).interface = Sim::DriveInterface::Sata;
        addVolume(machine, level, drives, groups);
        addVolume(machine, level, drives, groups);
        return machine;
    }

    /// RAID 5 on drives 0 to 2, and RAID 0 on drive 3. Drive 4 has failed, and drive 5 cannot hold the RAID 5 volumes.
    static Sim::Machine serverWithUnfitDrives()
    {
        Sim::Machine machine = server(RaidLevel::Raid5, {0, 1, 2});
        addVolume(machine, RaidLevel::Raid0, {3});
        driveOf(machine, 4).failed = true;
        driveOf(machine, 5).blocks = 816127 + driveOf(machine, 5).reservedBlocks;
        return machine;
    }

    Core::OperationReturn transform(const char* type, const Numbers& drives)
    {
        return perform(array(), kManage, naming(drives, {{ATTR_NAME_TRANSFORMATION_TYPE, type}}));
    }

    Core::OperationReturn replaceByDrives(const Numbers& drives)
    {
        return perform(array(), kReplace,
                       naming(drives, {{ATTR_NAME_REPLACE_TYPE, ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY}}));
    }

    Core::OperationReturn replaceByArray(std::size_t index)
    {
        return perform(array(), kReplace,
                       {{ATTR_NAME_REPLACE_TYPE, ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY},
                        {ATTR_NAME_UNIQUE_ID, array(index).GetUniqueId()}});
    }

    Core::OperationReturn cloneOnto(const Numbers& drives)
    {
        Arguments arguments{{ATTR_NAME_ARRAY_ID, array().GetUniqueId()}};
        for (const unsigned number : drives)
            arguments.push_back({ATTR_NAME_PHYSICAL_DRIVE_ID, physicalDrive(number).GetUniqueId()});
        return perform(controller(), kClone, arguments);
    }

    /// The number of drives on offer below an instance, and the least and the most that may be named.
    static Numbers drivesBelow(const Core::CapabilityPtr& instance, const char* argument = ATTR_NAME_UNIQUE_ID)
    {
        const Core::CapabilityPtr drives = instance ? instance->findClass(argument) : nullptr;
        if (!drives)
            return {};
        return {static_cast<unsigned>(drives->Children().size()),
                drives->GetNumber<unsigned>(ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM),
                drives->GetNumber<unsigned>(ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM)};
    }
};

TEST_F(Transformation, EachKindTakesTheDataToTheRightDrives)
{
    struct Case {
        const char* type;
        RaidLevel level;
        unsigned groups;
        Numbers before, named, after;
        unsigned groupsAfter = 0;
    };
    const Numbers six{0, 1, 2, 3, 4, 5};
    const Numbers eight{0, 1, 2, 3, 4, 5, 6, 7};
    const Numbers nine{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Case cases[] = {
        {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY, RaidLevel::Raid5, 0, {0, 1, 2}, {5}, {0, 1, 2, 5}},
        {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG, RaidLevel::Raid50, 2, six, {6, 7}, eight, 2},
        {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG, RaidLevel::Raid50, 2, six, {6, 7, 8}, nine, 3},
        {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY, RaidLevel::Raid5, 0, six, {0, 2, 4, 9}, {0, 2, 4}},
        {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG, RaidLevel::Raid50, 2, eight, six, six, 2},
        {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG, RaidLevel::Raid50, 3, nine, six, six, 2},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY, RaidLevel::Raid5, 0, {0, 1, 2}, {0, 4, 5}, {0, 4, 5}},
        {ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY, RaidLevel::Raid5, 0, {0, 1, 2}, {12, 13, 14}, {12, 13, 14}},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY, RaidLevel::Raid0, 0, {0}, {4}, {0, 4}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.type);
        start(server(each.level, each.before, each.groups));
        EXPECT_TRUE(capability(array(), kManage)->findClass(ATTR_NAME_TRANSFORMATION_TYPE)->findInstance(each.type));
        EXPECT_THAT(transform(each.type, each.named), Succeeds());
        expectVolumesIntact(2);
        for (const Sim::LogicalDrive& drive : simController().logicalDrives) {
            EXPECT_EQ(drive.dataDrives, each.after);
            EXPECT_EQ(drive.parityGroups, each.groupsAfter);
            EXPECT_EQ(drive.raid, each.level == RaidLevel::Raid0 ? RaidLevel::Raid1 : each.level);
        }
        reenumerate();
        EXPECT_THAT(all<Schema::Array>(), SizeIs(1));
    }
}

TEST_F(Transformation, UnfitDrivesAndWrongCountsChangeNothing)
{
    const char* wrongType = ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE;
    const char* wrongCount = ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS;
    const std::tuple<const char*, Numbers, const char*> cases[] = {
        {ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY, {3}, wrongType},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY, {0, 1, 3}, wrongType},
        {ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY, {6, 7, 3}, wrongType},
        {ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY, {6, 7, 12}, wrongType},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY, {6, 7, 3}, wrongType},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY, {0, 1, 4}, ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY,
         {0, 1, 5},
         ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY, {0, 6}, wrongCount},
        {ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY, {0, 1}, wrongCount},
        {ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY, {12, 13, 14, 15}, wrongCount},
        {ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY, {6}, wrongCount},
    };
    start(serverWithUnfitDrives());
    for (const auto& [type, drives, reason] : cases)
        EXPECT_THAT(transform(type, drives), FailsWith(reason)) << type;

    EXPECT_THAT(transform("other", {6}), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_TRANSFORMATION_TYPE));
    EXPECT_THAT(perform(array(), kManage), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_UNIQUE_ID));
    EXPECT_THAT(perform(array(), kReplace), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_REPLACE_TYPE));
    EXPECT_THAT(replaceByDrives({6, 7, 3}), FailsWith(wrongType));
    EXPECT_THAT(replaceByDrives({6, 7}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(replaceByArray(0), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(replaceByArray(1), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(cloneOnto({6, 7, 3}), FailsWith(wrongType));
    expectNothingWritten();
    EXPECT_THAT(all<Schema::Array>(), SizeIs(2));
}

TEST_F(Transformation, OffersLeaveOutUnfitDrives)
{
    start(serverWithUnfitDrives());

    const auto types = capability(array(), kManage)->findClass(ATTR_NAME_TRANSFORMATION_TYPE);
    EXPECT_THAT(types->instanceValues(),
                ElementsAre(ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY, ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY,
                            ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY));
    EXPECT_THAT(drivesBelow(types->defaultInstance()), ElementsAre(6, 1, 6));
    EXPECT_THAT(drivesBelow(types->findInstance(ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY)), ElementsAre(9, 3, 3));
    const auto others =
        types->findInstance(ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY)->findClass(ATTR_NAME_INTERFACE);
    EXPECT_THAT(others->instanceValues(), ElementsAre(ATTR_VALUE_INTERFACE_SATA));
    EXPECT_THAT(drivesBelow(others->defaultInstance()), ElementsAre(4, 3, 3));

    const auto newArray = capability(array(), kReplace)->findClass(ATTR_NAME_REPLACE_TYPE)->defaultInstance();
    const auto groups = newArray->findClass(ATTR_NAME_INTERFACE);
    EXPECT_THAT(groups->instanceValues(), ElementsAre(ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SATA));
    EXPECT_THAT(drivesBelow(groups->defaultInstance()), ElementsAre(6, 3, 3));

    // Drive 5 is large enough for the RAID 0 array alone.
    const auto sources = capability(controller(), kClone)->findClass(ATTR_NAME_ARRAY_ID);
    EXPECT_THAT(drivesBelow(sources->defaultInstance(), ATTR_NAME_PHYSICAL_DRIVE_ID), ElementsAre(6, 3, 3));
    EXPECT_THAT(drivesBelow(sources->Children().back(), ATTR_NAME_PHYSICAL_DRIVE_ID), ElementsAre(7, 1, 1));

    start(twoVolumes(6, {0, 1, 2, 3}));
    const auto shrink = capability(array(), kManage)
                            ->findClass(ATTR_NAME_TRANSFORMATION_TYPE)
                            ->findInstance(ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY);
    EXPECT_THAT(drivesBelow(shrink), ElementsAre(4, 3, 3));
    EXPECT_THAT(availability(array(), kReplace),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_VALID_REPLACEMENT_ARRAY_NOT_AVAILABLE));
    EXPECT_THAT(availability(controller(), kClone), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_CLONEABLE_ARRAYS));
}

TEST_F(Transformation, ReplacementTakesEveryVolumeToANewOrAnEmptyArray)
{
    start(server(RaidLevel::Raid5, {0, 1, 2}));
    EXPECT_THAT(replaceByDrives({13, 14, 15}), Succeeds());
    EXPECT_THAT(offsetsSent(), ElementsAre(0, 408064));
    EXPECT_THAT(volume(0).dataDrives, ElementsAre(13, 14, 15));
    reenumerate();

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY, naming({4, 5, 6})), Succeeds());
    reenumerate();
    EXPECT_EQ(capability(array(), kReplace)->findClass(ATTR_NAME_REPLACE_TYPE)->defaultInstance()->value(),
              ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY);
    EXPECT_THAT(replaceByArray(1), Succeeds());
    EXPECT_THAT(volume(0).dataDrives, ElementsAre(4, 5, 6));
    EXPECT_THAT(volume(1).dataDrives, ElementsAre(4, 5, 6));
    expectVolumesIntact(2);
    reenumerate();
    EXPECT_THAT(all<Schema::Array>(), SizeIs(1));
}

TEST_F(Transformation, EmptyArrayMustSuitTheVolumesThatItIsToTake)
{
    const Arguments roaming{{ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING}};
    Sim::Machine machine = server(RaidLevel::Raid0, {0, 1});
    driveOf(machine, 2).blocks = kVolumeBlocks / 2;
    start(machine);
    for (const Arguments& unsuitable : {naming({2, 3}), naming({4, 5, 6}), naming({7, 8}, roaming)}) {
        ASSERT_THAT(perform(controller(), OPERATION_WRITE_CREATE_ARRAY, unsuitable), Succeeds());
        reenumerate();
    }

    for (const std::size_t index : {1, 2, 3})
        EXPECT_THAT(replaceByArray(index), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID)) << index;
    expectNothingWritten();
}

TEST_F(Transformation, ReplacementByDrivesThatAreJustLargeEnoughGivesUpTheAlignment)
{
    for (const auto& [room, offset] : {std::pair(816136U, 408072U), std::pair(816130U, 408065U)}) {
        Sim::Machine machine = machineWithDrives(2);
        driveOf(machine, 1).state<Sim::DeviceCondition>().physicalBlockExponent = 3;
        driveOf(machine, 1).blocks = room + driveOf(machine, 1).reservedBlocks;
        for (const unsigned size : {408065U, 408064U}) {
            Sim::LogicalDrive& added = addVolume(machine, RaidLevel::Raid0, {0});
            added.blocks = added.blocksPerDrive = size;
        }
        start(machine);
        EXPECT_THAT(replaceByDrives({1}), Succeeds());
        EXPECT_THAT(offsetsSent(), ElementsAre(0, offset));
        EXPECT_EQ(volume(1).data, "volume 1");
    }
}

TEST_F(Transformation, CloneCopiesTheLayoutButNoData)
{
    start(server(RaidLevel::Raid50, {0, 1, 2, 3, 4, 5}, 2));
    EXPECT_THAT(cloneOnto({6, 7, 8, 9, 10, 11}), Succeeds());

    const auto sent = commands(bmicForVolume(kSet, 2)).at(0).payload<LOGICAL_DRIVE_CONFIG>();
    EXPECT_EQ(sent.bDataDistributionMode, 7);
    EXPECT_EQ(sent.bNumberOfParityGroups, 2);
    expectVolumesIntact(2);
    for (const unsigned source : {0, 1}) {
        const Sim::LogicalDrive& copy = volume(source + 2);
        EXPECT_THAT(copy.dataDrives, ElementsAre(6, 7, 8, 9, 10, 11));
        EXPECT_EQ(copy.blocks, kVolumeBlocks);
        EXPECT_EQ(copy.stripBlocks, 128U);
        EXPECT_EQ(copy.data, "");
    }
}

TEST_F(Transformation, CloneStopsAtAFailedCreation)
{
    start(twoVolumes(6));
    fail(bmicForVolume(kSet, 3));
    EXPECT_THAT(cloneOnto({3, 4, 5}), Not(Succeeds()));
    EXPECT_THAT(simController().logicalDrives, SizeIs(3));
}

} // namespace
