#include "schema/capability_mask.h"
#include "sim/bmic/controller/cache.h"
#include "sim/bmic/encryption/state.h"
#include "sim/bmic/features.h"
#include "sim/bmic/volume/configuration.h"
#include "tests/operations/config/array/array_fixture.h"

#include <cstdlib>

using namespace Testing;
using namespace Interface::Vocabulary;
using Sim::RaidLevel;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

namespace {

constexpr std::uint8_t kPairs = 0x5D;
constexpr std::uint8_t kJoinSplit = 0x5E;
constexpr const char* kSplit = OPERATION_WRITE_SPLIT_ARRAY;
constexpr const char* kJoin = OPERATION_WRITE_JOIN_ARRAY;
constexpr const char* kBackUp = OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP;
constexpr const char* kManage = OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP;
constexpr const char* kMirror = OPERATION_WRITE_MIRROR_ARRAY;

class Mirrors : public ArrayTest {
public:
    /// On a controller with eight drives and the short form of maps.
    static Sim::Machine volumes(unsigned count, RaidLevel level = RaidLevel::Raid1,
                                const Numbers& drives = {0, 1, 2, 3})
    {
        Sim::Machine machine = machineWithDrives(8);
        machine.controllers.front().maxLogicalDrives = 32;
        machine.controllers.front().maxPhysicalDrives = 128;
        for (unsigned added = 0; added < count; ++added)
            addVolume(machine, level, drives);
        return machine;
    }

    void startOffline(Sim::Machine machine)
    {
        start(std::move(machine));
        Schema::capabilityMask().m_EnableOfflineSupport = true;
        refresh();
    }

    void refresh()
    {
        EXPECT_THAT(rejectedWrites(), IsEmpty());
        reenumerate();
        clearCommands();
    }

    Schema::Array& arrayOf(unsigned volumeNumber) { return *Core::ancestor<Schema::Array>(logicalDrive(volumeNumber)); }

    /// Splits the array of volume 0, and writes something of its own to each twin.
    void splitOff(const char* operation, const Numbers& drives, const Arguments& others = {})
    {
        const std::size_t firstTwin = volumeCount();
        ASSERT_THAT(perform(arrayOf(0), operation, naming(drives, others)), Succeeds());
        for (unsigned number = firstTwin; number < volumeCount(); ++number)
            volume(number).data = "twin " + std::to_string(number);
        refresh();
    }

    std::size_t volumeCount() { return simController().logicalDrives.size(); }

    /// To which volume, absorbing or creating which, with which flags, fault tolerance and number of drives.
    std::vector<Numbers> joinsAndSplits()
    {
        std::vector<Numbers> sent;
        for (const Sim::CommandRecord& command : commands(bmic(kJoinSplit))) {
            const auto config = command.payload<LOGICAL_DRIVE_CONFIG>();
            sent.push_back({command.cdb.at(1), config.wOtherVolumeDriveNumber, config.bBreakUpFlags,
                            config.wFaultToleranceMode, config.wAssignedDrives});
        }
        return sent;
    }

    static Core::DeviceOperation::Argument idOf(Core::Device& device)
    {
        return {ATTR_NAME_UNIQUE_ID, device.GetUniqueId()};
    }

    Core::OperationReturn manage(unsigned volumeNumber, const char* action)
    {
        return perform(arrayOf(volumeNumber), kManage, {{ATTR_NAME_SPLIT_MIRROR_ACTION, action}});
    }

    const Arguments hidden{{ATTR_NAME_HIDE_BACKUP_VOLUME, ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE}};
};

using Sent = std::vector<ArrayTest::Numbers>;

TEST_F(Mirrors, SplitGivesEachVolumeATwinWithItsDataAndTheLowestFreeNumber)
{
    for (const unsigned maxPhysicalDrives : {128, 256}) {
        Sim::Machine machine = volumes(2);
        machine.controllers.front().maxPhysicalDrives = maxPhysicalDrives;
        machine.controllers.front().logicalDrives.back().number = 2;
        for (Sim::LogicalDrive& drive : machine.controllers.front().logicalDrives)
            drive.spareDrives = {7};
        startOffline(machine);

        EXPECT_THAT(perform(array(), kSplit, naming({0, 3})), Succeeds());
        EXPECT_EQ(joinsAndSplits(), (Sent{{0, 1, 1, 0, 2}, {2, 3, 1, 0, 2}}));
        EXPECT_THAT(commands(bmic(kSet)), IsEmpty());
        EXPECT_EQ(Sim::signatureOf(volume(3)) >> 26, 3U);
        for (const auto& [source, twin] : {std::pair(0, 1), std::pair(2, 3)}) {
            EXPECT_THAT(volume(source).dataDrives, ElementsAre(1, 2));
            EXPECT_THAT(volume(twin).dataDrives, ElementsAre(0, 3));
            EXPECT_EQ(volume(twin).data, volume(source).data);
            EXPECT_FALSE(volume(twin).hidden);
        }
        refresh();
        EXPECT_THAT(all<Schema::Array>(), SizeIs(2));
    }
}

TEST_F(Mirrors, SplitProposesTheLowerDrivesOfEachSet)
{
    const std::tuple<RaidLevel, Numbers, Numbers> cases[] = {
        {RaidLevel::Raid1, {0, 1, 2, 3}, {0, 1}},
        {RaidLevel::Raid1Adm, {0, 1, 2, 3, 4, 5}, {0, 2, 1, 3}},
    };
    for (const auto& [level, drives, proposed] : cases) {
        startOffline(volumes(2, level, drives));
        EXPECT_EQ(capability(array(), kSplit)->findClass(ATTR_NAME_HIDE_BACKUP_VOLUME)->defaultInstance()->value(),
                  ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE);

        Arguments defaults;
        const Core::CapabilityPtr offered = capability(array(), kBackUp);
        for (const auto& set : offered->Children()) {
            for (const auto& drive : set->Children()) {
                if (drive->isDefault())
                    defaults.push_back({set->argumentName(), drive->value()});
            }
        }
        EXPECT_EQ(defaults, naming(proposed));
    }
}

TEST_F(Mirrors, SplitIsRefusedWithTheFirstReason)
{
    start(volumes(1));
    EXPECT_THAT(availability(array(), kSplit),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED));
    EXPECT_THAT(availability(array(), kBackUp), IsAvailable());

    Sim::Machine mixed = volumes(1, RaidLevel::Raid1, {0, 1, 2, 3, 4, 5});
    addVolume(mixed, RaidLevel::Raid1Adm, {0, 1, 2, 3, 4, 5});
    Sim::Machine degraded = volumes(1);
    driveOf(degraded, 2).failed = true;
    Sim::Machine volatileKeys = volumes(1);
    volatileKeys.controllers.front().state<Sim::CryptoState>().enabled = true;
    volatileKeys.controllers.front().logicalDrives.front().state<Sim::VolumeCrypto>() = {.encrypted = true,
                                                                                         .volatileKeys = true};

    const std::tuple<Sim::Machine, const char*, const char*> cases[] = {
        {degraded, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK, "The array status is not OK"},
        {volumes(17), ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED, "The maximum number or logical"},
        {volumes(1, RaidLevel::Raid5), ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10, "not RAID1"},
        {mixed, ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS, "both RAID10 and RAID10ADM"},
        {volatileKeys, ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE, "volatile keys enabled"},
    };
    for (const auto& [machine, reason, comment] : cases) {
        startOffline(machine);
        EXPECT_THAT(availability(array(), kSplit), IsRefused(reason));
        const Core::FilterReturn backup = availability(array(), kBackUp);
        EXPECT_THAT(backup, IsRefused(reason));
        EXPECT_THAT(backup.GetValueFor(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), testing::HasSubstr(comment));
    }
}

TEST_F(Mirrors, SplitNeedsMirrorSetsThatAreCompleteAndTheSameForAllVolumes)
{
    const auto expectRefusal = [this] {
        reenumerate();
        EXPECT_THAT(availability(array(), kSplit),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH));
        EXPECT_FALSE(capability(array(), kSplit)->HasChildren());
    };
    startOffline(volumes(2));
    patch(bmicForVolume(kPairs, 1), 0, {1, 0});
    expectRefusal();

    // A partner that is no drive of the array, or the drive itself.
    for (const std::uint8_t partner : {7, 0}) {
        startOffline(volumes(1));
        patch(bmic(kPairs), 0, {partner, 0});
        expectRefusal();
    }

    startOffline(volumes(1, RaidLevel::Raid1Adm, {0, 1, 2, 3, 4, 5}));
    patch(bmic(kPairs), 0, {1, 0});
    expectRefusal();

    // A read that failed is no mismatch.
    startOffline(volumes(1));
    fail(bmic(kPairs));
    reenumerate();
    EXPECT_THAT(availability(array(), kSplit), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
    EXPECT_FALSE(capability(array(), kSplit)->HasChildren());
}

TEST_F(Mirrors, SplitTakesNoForeignDriveAndStopsAtAFailure)
{
    startOffline(volumes(3));
    EXPECT_THAT(perform(array(), kSplit, naming({0, 5})), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(perform(array(), kSplit, {{ATTR_NAME_UNIQUE_ID, "none"}}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    expectNothingWritten();

    // Both are the same pair.
    EXPECT_THAT(perform(array(), kSplit, naming({0, 2})), Not(Succeeds()));
    EXPECT_EQ(volumeCount(), 3U);

    clearCommands();
    fail(bmic(kJoinSplit), nth(2));
    EXPECT_THAT(perform(array(), kSplit, naming({0, 1}, hidden)), Not(Succeeds()));
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kJoinSplit, kSet, kJoinSplit));
    EXPECT_EQ(volumeCount(), 4U);
    expectVolumesIntact(3);
}

TEST_F(Mirrors, JoinKeepsTheOtherArraysHalfUnlessItsOwnIsNamed)
{
    startOffline(volumes(2));
    splitOff(kSplit, {0, 1}, hidden);

    const Arguments arguments{
        idOf(arrayOf(2)), idOf(logicalDrive(1)), {ATTR_NAME_EXPOSE_JOIN_VOLUME, ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE}};
    EXPECT_THAT(perform(arrayOf(0), kJoin, arguments), Succeeds());
    EXPECT_EQ(joinsAndSplits(), (Sent{{2, 0, 2, 2, 4}, {1, 3, 2, 2, 4}}));
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kJoinSplit, kChange, kJoinSplit));
    EXPECT_EQ(volumeCount(), 2U);
    EXPECT_EQ(volume(2).data, "twin 2");
    EXPECT_EQ(volume(1).data, "volume 1");
    EXPECT_FALSE(volume(2).hidden);

    refresh();
    EXPECT_THAT(all<Schema::Array>(), SizeIs(1));
    EXPECT_THAT(logicalDrive(2), Has(ATTR_NAME_RAID, ATTR_VALUE_RAID_10));
}

TEST_F(Mirrors, ThreeCopiesSplitIntoTwoAndOneAndJoinByTheDefaults)
{
    startOffline(volumes(1, RaidLevel::Raid1Adm, {0, 1, 2, 3, 4, 5}));
    splitOff(kSplit, {0, 1, 2, 3});
    EXPECT_EQ(volume(0).raid, RaidLevel::Raid0);
    EXPECT_EQ(volume(1).raid, RaidLevel::Raid1);

    const auto half = capability(arrayOf(0), kJoin)->findClass(ATTR_NAME_UNIQUE_ID)->defaultInstance();
    const auto kept = half->findClass(ATTR_NAME_UNIQUE_ID)->defaultInstance();
    EXPECT_THAT(
        perform(arrayOf(0), kJoin, {{ATTR_NAME_UNIQUE_ID, half->value()}, {ATTR_NAME_UNIQUE_ID, kept->value()}}),
        Succeeds());
    EXPECT_EQ(joinsAndSplits(), (Sent{{0, 1, 2, 6, 6}}));
    EXPECT_EQ(commands(bmic(kJoinSplit)).at(0).payload<LOGICAL_DRIVE_CONFIG>().wDrivesConsumedForFaultTolerance, 4);
    expectVolumesIntact(1);
}

TEST_F(Mirrors, JoinTouchesNoArrayThatIsNotTheOtherHalf)
{
    Sim::Machine machine = volumes(1, RaidLevel::Raid1, {0, 1});
    addVolume(machine, RaidLevel::Raid0, {2});
    addVolume(machine, RaidLevel::Raid0, {3});
    addVolume(machine, RaidLevel::Raid0, {3});
    startOffline(machine);
    splitOff(kSplit, {0});

    for (const unsigned stranger : {0, 1, 2}) {
        const Core::OperationReturn result = perform(arrayOf(0), kJoin, {idOf(arrayOf(stranger))});
        EXPECT_THAT(result, HasStatus(ATTR_VALUE_STATUS_FAILED));
        EXPECT_EQ(result.GetFailureReason(), ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH);
    }
    EXPECT_THAT(perform(arrayOf(0), kJoin, {idOf(logicalDrive(4))}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(availability(arrayOf(1), kJoin), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND));
    expectNothingWritten();
}

TEST_F(Mirrors, AnArrayThatDoesNotSayWhichItIsIsNoHalf)
{
    for (const char* operation : {kJoin, kManage}) {
        SCOPED_TRACE(operation);
        Sim::Machine machine = volumes(1, RaidLevel::Raid1, {0, 1});
        if (operation == kJoin)
            startOffline(machine);
        else
            start(machine);
        splitOff(operation == kJoin ? kSplit : kBackUp, {0});
        ASSERT_THAT(availability(arrayOf(0), operation), IsAvailable());

        arrayOf(1).RemoveAttribute(ATTR_NAME_ARRAY_NUMBER);
        EXPECT_THAT(availability(arrayOf(0), operation),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND));
    }
}

TEST_F(Mirrors, BackupIsHiddenMarkedAndDated)
{
    setenv("TZ", "UTC0", 1);
    tzset();
    Sim::Machine machine = volumes(2);
    machine.state<Sim::HostSettings>().time = 1797345000; // 14:30 on 15 December 2026
    start(machine);
    splitOff(kBackUp, {0, 1});

    for (const unsigned twin : {2, 3}) {
        const auto& settings = volume(twin).state<Sim::VolumeSettings>();
        EXPECT_TRUE(volume(twin).hidden);
        EXPECT_EQ(settings.property & 0x02, 0x02);
        EXPECT_EQ(settings.backupTimestamp, 0x7EAC7B9EU);
    }
    EXPECT_THAT(capability(arrayOf(0), kManage)->findClass(ATTR_NAME_SPLIT_MIRROR_ACTION)->instanceValues(),
                ElementsAre(ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR, ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK,
                            ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP));
    EXPECT_THAT(availability(arrayOf(2), kManage),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE));
    EXPECT_THAT(perform(arrayOf(0), kManage), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(manage(0, "other"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    expectNothingWritten();
}

TEST_F(Mirrors, EachEndOfABackupLeavesOrdinaryVolumesWithTheRightData)
{
    const std::tuple<const char*, Sent, std::vector<std::string>> cases[] = {
        {ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR, {{0, 2, 2, 2, 4}, {1, 3, 2, 2, 4}}, {"volume 0", "volume 1"}},
        {ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK, {{2, 0, 14, 2, 4}, {3, 1, 14, 2, 4}}, {"twin 2", "twin 3"}},
        {ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP, {}, {"volume 0", "volume 1", "twin 2", "twin 3"}},
    };
    for (const auto& [action, joins, data] : cases) {
        SCOPED_TRACE(action);
        start(volumes(2));
        splitOff(kBackUp, {0, 1});
        const auto rescans = server().rescanCount();

        EXPECT_THAT(manage(0, action), Succeeds());
        EXPECT_EQ(joinsAndSplits(), joins);
        EXPECT_EQ(server().rescanCount() != rescans, joins.empty());
        std::vector<std::string> left;
        for (const Sim::LogicalDrive& drive : simController().logicalDrives) {
            left.push_back(drive.data);
            EXPECT_FALSE(drive.hidden);
            EXPECT_EQ(drive.state<Sim::VolumeSettings>().backupTimestamp, 0U);
        }
        EXPECT_EQ(left, data);

        refresh();
        for (const auto& each : all<Schema::Array>())
            EXPECT_THAT(*each, Has(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_DATA));
    }
}

TEST_F(Mirrors, AnActivationThatFailsMidwaySaysSoAndStillRescans)
{
    start(volumes(2));
    splitOff(kBackUp, {0, 1});
    const auto rescans = server().rescanCount();
    fail(bmicForVolume(0x50, 3));

    EXPECT_THAT(manage(0, ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP), Not(Succeeds()));
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSet));
    EXPECT_FALSE(volume(2).hidden);
    EXPECT_TRUE(volume(3).hidden);
    EXPECT_NE(server().rescanCount(), rescans);
}

TEST_F(Mirrors, BackupWithoutItsPrimaryCanOnlyBeActivated)
{
    start(volumes(1));
    splitOff(kBackUp, {0, 1});
    simController().removeLogicalDrive(0);
    start(machine());

    EXPECT_THAT(manage(1, ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    expectNothingWritten();
    EXPECT_THAT(manage(1, ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP), Succeeds());
    EXPECT_FALSE(volume(1).hidden);
    EXPECT_EQ(volume(1).data, "twin 1");
}

TEST_F(Mirrors, Raid0IsMirroredEitherWay)
{
    const std::tuple<const char*, Numbers, Sent> cases[] = {
        {ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING, {kChange, kChange}, {}},
        {ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR,
         {kSet, kJoinSplit, kSet, kJoinSplit},
         {{0, 2, 2, 2, 4}, {1, 2, 2, 2, 4}}},
    };
    for (const auto& [way, writes, joins] : cases) {
        start(volumes(2, RaidLevel::Raid0, {0, 1}));
        EXPECT_THAT(perform(array(), kMirror, naming({4, 5}, {{ATTR_NAME_MIRROR_TYPE, way}})), Succeeds());
        EXPECT_THAT(opcodes(anyWrite()), ElementsAreArray(writes));
        EXPECT_EQ(joinsAndSplits(), joins);
        expectVolumesIntact(2);
        for (const Sim::LogicalDrive& drive : simController().logicalDrives) {
            EXPECT_EQ(drive.raid, RaidLevel::Raid1);
            EXPECT_THAT(drive.dataDrives, ElementsAre(0, 1, 4, 5));
        }
    }
}

TEST_F(Mirrors, MirroringHarmsNoOtherVolumeAndCleansUpAfterAFailedJoin)
{
    Sim::Machine machine = volumes(1, RaidLevel::Raid0, {0, 1});
    addVolume(machine, RaidLevel::Raid0, {2});
    start(machine);
    const auto mirrorOnto = [this](const Numbers& drives) {
        return perform(array(), kMirror,
                       naming(drives, {{ATTR_NAME_MIRROR_TYPE, ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR}}));
    };
    EXPECT_THAT(mirrorOnto({4, 4}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(mirrorOnto({2, 4}), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE));
    expectNothingWritten();

    fail(bmic(kJoinSplit));
    EXPECT_THAT(mirrorOnto({4, 5}), Not(Succeeds()));
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSet, kJoinSplit, kSet));
    EXPECT_EQ(volumeCount(), 2U);
    expectVolumesIntact(2);

    // Somebody else has taken the number that the tree shows as free.
    clearCommands();
    addVolume(this->machine(), RaidLevel::Raid0, {3});
    EXPECT_THAT(mirrorOnto({4, 5}), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    expectNothingWritten();
}

TEST_F(Mirrors, MirroringOffersTheWaysAndDrivesThatThereAre)
{
    Sim::Machine machine = volumes(1, RaidLevel::Raid0, {0, 1});
    driveOf(machine, 2).failed = true;
    driveOf(machine, 3).blocks -= 1;
    driveOf(machine, 4).interface = Sim::DriveInterface::Sata;
    machine.controllers.front().state<Sim::Cache>().flags |= Sim::Cache::kTemporarilyDisabled;
    start(machine);

    const Core::CapabilityPtr offered = capability(array(), kMirror);
    EXPECT_THAT(offered->findClass(ATTR_NAME_UNIQUE_ID)->Children(), SizeIs(3));
    EXPECT_THAT(*offered->findClass(ATTR_NAME_UNIQUE_ID), Has(ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, "2"));
    EXPECT_EQ(offered->findClass(ATTR_NAME_MIRROR_TYPE)->defaultInstance()->value(),
              ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR);
    EXPECT_THAT(availability(array(), kMirror), IsAvailable());

    Sim::setSupport(machine.controllers.front(), Sim::Feature::SplitMirror, false);
    start(machine);
    EXPECT_THAT(availability(array(), kMirror), Not(IsAvailable()));

    start(volumes(1, RaidLevel::Raid0, {0, 1, 2, 3, 4}));
    EXPECT_THAT(availability(array(), kMirror),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE));
    start(volumes(1));
    EXPECT_THAT(availability(array(), kMirror), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0));
}

} // namespace
