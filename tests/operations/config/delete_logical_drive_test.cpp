#include "common/byte_view.h"
#include "operations/config/logical_drive/unsupported.h"
#include "operations/registry/undo/command_history.h"
#include "sim/bmic/controller/parameters.h"
#include "tests/operations/config/volumes_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct DeleteLogicalDrive : VolumesTest {
    Core::OperationReturn remove(unsigned number, const Arguments& arguments = {})
    {
        return perform(logicalDrive(number), OPERATION_WRITE_DELETE_LOGICAL_DRIVE, arguments);
    }

    static Common::Bytes bootRecord(std::uint16_t signature)
    {
        Common::Bytes record(512);
        Common::storeBigEndian(record, 510, 2, signature);
        return record;
    }
};

TEST_F(DeleteLogicalDrive, MovesNothingWhenItIsTheLast)
{
    start(raid5With({1, 0}));

    EXPECT_THAT(remove(0), Succeeds());

    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetConfiguration));
    EXPECT_THAT(volumeNumbers(), ElementsAre(1));
    EXPECT_EQ(volume(1).data, "volume 1");
}

TEST_F(DeleteLogicalDrive, MovesTheDrivesBehindItIntoTheGap)
{
    start(raid5With({0, 1}));

    EXPECT_THAT(remove(0), Succeeds());

    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetConfiguration, kChangeConfiguration));
    EXPECT_EQ(sentConfiguration().wAssignedDrives, 0);
    EXPECT_EQ(volume(1).offset, 0U);
    EXPECT_EQ(volume(1).data, "volume 1");
}

TEST_F(DeleteLogicalDrive, LeavesAMountedDriveAlone)
{
    Sim::Machine server = raid5With({0});
    server.controllers[0].logicalDrives.front().host.mounted = true;
    start(server);

    EXPECT_THAT(remove(0), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(DeleteLogicalDrive, RefusesAnUnknownWayToDestroyTheCache)
{
    start(raid5With({0}));

    EXPECT_THAT(remove(0, {{ATTR_NAME_CACHE_DESTROY_TYPE, "gently"}}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(DeleteLogicalDrive, LeavesNoTraceWhenTheControllerRefuses)
{
    start(raid5With({0, 1}));
    volume(1).contents.write(0, bootRecord(0x55AA));
    const Sim::BlockStore before = volume(1).contents;
    fail(bmic(kSetConfiguration));

    EXPECT_THAT(remove(1), HasStatus(ATTR_VALUE_STATUS_FAILURE));

    EXPECT_EQ(volume(1).contents, before);
    EXPECT_TRUE(array().GetLogicalDriveMap().test(1));
    EXPECT_EQ(ConfigMod::CommandManager().UndoCount(controller().GetValueFor(ATTR_NAME_UNIQUE_ID)), 0U);
}

// One bad block must not make a drive impossible to delete.
TEST_F(DeleteLogicalDrive, DeletesADriveWhoseBootRecordCannotBeRead)
{
    constexpr std::uint8_t kRead16 = 0x88;
    start(raid5With({0, 1}));
    volume(1).contents.write(0, bootRecord(0x55AA));

    fail(scsi(kRead16), nth(1));
    EXPECT_THAT(remove(1), Succeeds());
    EXPECT_THAT(volumeNumbers(), ElementsAre(0));
    EXPECT_EQ(ConfigMod::CommandManager().UndoCount(controller().GetValueFor(ATTR_NAME_UNIQUE_ID)), 1U);
}

TEST_F(DeleteLogicalDrive, ClearsPredictiveSparesBeforeTheLastDriveGoes)
{
    constexpr std::uint8_t kPredictiveSpareRebuild = 0x80;
    Sim::Machine server = raid5With({0});
    Sim::Controller& small = server.controllers[0];
    small.maxPhysicalDrives = 128;
    small.state<Sim::Parameters>().block.bDriveConfigurationFlags |= kPredictiveSpareRebuild;
    small.logicalDrives.front().raid = Sim::RaidLevel::Raid0;
    small.logicalDrives.front().spareDrives = {3};
    start(server);

    // The reenumeration on the way must not make it forget its arguments.
    EXPECT_THAT(remove(0, {{ATTR_NAME_SKIP_UNDO, ATTR_VALUE_SKIP_UNDO_TRUE}}), Succeeds());

    EXPECT_EQ(sentConfiguration().wAssignedDrives, 3);
    EXPECT_EQ(sentConfiguration().pbBigSpareAssignmentMap[0], 0);
    EXPECT_THAT(volumeNumbers(), IsEmpty());
    EXPECT_EQ(ConfigMod::CommandManager().UndoCount(controller().GetValueFor(ATTR_NAME_UNIQUE_ID)), 0U);
}

struct VolumeHistory : DeleteLogicalDrive {
    Core::OperationReturn replay(const char* operation)
    {
        reenumerate();
        return perform(controller(), operation);
    }
    Core::OperationReturn undo() { return replay(OPERATION_WRITE_UNDO); }
    Core::OperationReturn redo() { return replay(OPERATION_WRITE_REDO); }
};

TEST_F(VolumeHistory, RedoesACreationVisibleAndWithItsParityGroups)
{
    start(machineWithDrives(6));
    const Arguments raid50{{ATTR_NAME_RAID, ATTR_VALUE_RAID_50}, {ATTR_NAME_PARITY_GROUP_COUNT, "2"}};
    ASSERT_THAT(create(planArray(0, 6), raid50), Succeeds());
    ASSERT_THAT(create(array(), raid50), Succeeds());

    EXPECT_THAT(undo(), Succeeds());
    EXPECT_THAT(volumeNumbers(), ElementsAre(0));

    ASSERT_THAT(redo(), Succeeds());
    EXPECT_FALSE(volume(1).hidden);
    EXPECT_EQ(volume(1).parityGroups, 2U);
    EXPECT_EQ(volume(1).blocks, kBlocks);
}

TEST_F(VolumeHistory, FollowsADriveThatComesBackUnderAnotherNumber)
{
    start(raid5With({0, 2}));
    volume(2).contents.write(0, bootRecord(0x55AA));
    ASSERT_THAT(remove(2), Succeeds());

    // As on real drives, the new volume shows the blocks of the old one.
    server().onChange = [](Sim::Machine& now, const auto&) {
        if (auto* created = now.controllers[0].findLogicalDrive(1); created && created->contents.empty())
            created->contents.write(0, bootRecord(0xDEAD));
    };
    ASSERT_THAT(undo(), Succeeds());
    server().onChange = nullptr;
    EXPECT_THAT(volumeNumbers(), ElementsAre(0, 1));
    EXPECT_EQ(logicalDrive(1).HasBootSignature(), true);

    EXPECT_THAT(redo(), Succeeds());
    EXPECT_THAT(volumeNumbers(), ElementsAre(0));
}

TEST_F(VolumeHistory, DoesNotDeleteAStrangerAfterAFailedUndo)
{
    start(raid5With({0, 1}));
    ASSERT_THAT(remove(1), Succeeds());
    fail(bmic(kSetConfiguration), nth(1));
    ASSERT_FALSE(undo().IsSuccess());
    ASSERT_THAT(create(array(), {{ATTR_NAME_SKIP_UNDO, ATTR_VALUE_SKIP_UNDO_TRUE}}), Succeeds());

    EXPECT_THAT(redo(), HasStatus(ATTR_VALUE_STATUS_FAILED));
    EXPECT_THAT(volumeNumbers(), ElementsAre(0, 1));
}

TEST_F(VolumeHistory, IsEmptiedByARenumbering)
{
    start(raid5With({0}));
    ASSERT_THAT(create(array()), Succeeds());
    ASSERT_THAT(perform(logicalDrive(0), OPERATION_WRITE_REORDER_LOGICAL_DRIVE, {{ATTR_NAME_DRIVE_NUMBER, "1"}}),
                Succeeds());

    EXPECT_THAT(undo(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS));
}

// No command is known for these, so they must neither be offered nor claim to have done anything.
TEST_F(DeleteLogicalDrive, OperationsWithoutACommandRefuseAndSendNothing)
{
    start(raid5With({0}));
    Operations::WriteReenableLogicalDrive reenable;
    Operations::WriteSetVolumeMixFlag mixFlag;
    for (Core::DeviceOperation* operation : std::initializer_list<Core::DeviceOperation*>{&reenable, &mixFlag}) {
        EXPECT_THAT(availability(logicalDrive(0), operation->name()),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));
        EXPECT_THAT(operation->visit(logicalDrive(0)),
                    FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED));
    }
    EXPECT_THAT(opcodes(anyWrite()), IsEmpty());
    EXPECT_EQ(volume(0).data, "volume 0");
}

} // namespace
