#include "common/text.h"
#include "operations/registry/library_start_up.h"
#include "schema/array/drive_group.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/storage_enclosure.h"
#include "schema/volume/storage_volume.h"
#include "tests/operations/discovery/discovery_fixture.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using namespace Schema;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSubsetOf;
using testing::SizeIs;
using testing::UnorderedElementsAre;

namespace {

/// A controller with that many drives, four to a box.
Sim::Machine serverWith(unsigned driveCount, const std::string& logicalDrives)
{
    std::string drives;
    for (unsigned number = 0; number < driveCount; ++number) {
        drives += std::string(number ? "," : "") + R"({"port": "1I", "blocks": 2099200, "box": )" +
                  std::to_string(number / 4 + 1) + R"(, "bay": )" + std::to_string(number % 4 + 1) + "}";
    }
    return machineFrom(R"({"controllers": [{"slot": 1, "drives": [)" + drives + R"(], "logicalDrives": [)" +
                       logicalDrives + "]}]}");
}

struct ConfigurationDiscovery : LibraryTest {
    Array& planArray(std::uint16_t number, unsigned dataDrive, unsigned spare)
    {
        Array::Description description(controller());
        description.number = number;
        description.dataDrives.set(dataDrive);
        description.spareDrives.set(spare);
        controller().AddDevice(std::make_shared<Array>(description));
        return deviceWith<Array>({{ATTR_NAME_ARRAY_NUMBER, std::to_string(number)}});
    }

    void addLogicalDrive(unsigned number, unsigned dataDrive)
    {
        Sim::LogicalDrive volume;
        volume.number = number;
        volume.dataDrives = {dataDrive};
        volume.blocks = volume.blocksPerDrive = 1024;
        simController().addLogicalDrive(volume);
    }

    Numbers arrayNumbers() { return numbersOf(all<Array>(), ATTR_NAME_ARRAY_NUMBER); }

    template <typename Group>
    std::vector<Numbers> members()
    {
        std::vector<Numbers> groups;
        for (const auto& group : all<Group>())
            groups.push_back(linkedDrives(*group, ASSOCIATION_DATA_DRIVE));
        return groups;
    }
};

TEST_F(ConfigurationDiscovery, LogicalDrivesThatShareDataDrivesFormOneArray)
{
    start(serverWith(4, R"({"number": 1, "dataDrives": [2], "blocks": 65280}, {"number": 2, "dataDrives": [3]},
                           {"number": 3, "dataDrives": [0], "blocks": 65280},
                           {"number": 9, "dataDrives": [0, 2], "blocks": 65280, "offset": 131072})"));

    ASSERT_THAT(arrayNumbers(), ElementsAre(0, 1));
    EXPECT_THAT(numbersOf(findLogicalDrives(array(0)), ATTR_NAME_DRIVE_NUMBER), ElementsAre(0, 2, 8));
    EXPECT_THAT(linkedDrives(array(0), ASSOCIATION_DATA_DRIVE), ElementsAre(0, 2));
    EXPECT_THAT(linkedDrives(array(1), ASSOCIATION_DATA_DRIVE), ElementsAre(3));
}

TEST_F(ConfigurationDiscovery, NoNumberMovesToAnotherArrayThatIsAlreadyKnown)
{
    start(serverWith(4, R"({"number": 1, "dataDrives": [0]}, {"number": 2, "dataDrives": [1]})"));
    simController().removeLogicalDrive(0);
    reenumerate();
    EXPECT_THAT(arrayNumbers(), ElementsAre(1));

    addLogicalDrive(0, 2);
    addLogicalDrive(2, 3);
    reenumerate();
    EXPECT_THAT(arrayNumbers(), ElementsAre(1, 0, 2));
}

TEST_F(ConfigurationDiscovery, APlannedArrayLastsUntilItIsRealOrChanged)
{
    start(serverWith(5, ""));
    Array& first = planArray(0, 0, 1);
    Array& second = planArray(1, 2, 3);
    reenumerate();
    EXPECT_EQ(physicalDrive(0).GetDriveType(), DriveType::PlannedData);
    EXPECT_EQ(physicalDrive(1).GetDriveType(), DriveType::PlannedSpare);
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(4));

    first.SetChanged(true);
    addLogicalDrive(0, 2);
    reenumerate();
    ASSERT_THAT(arrayNumbers(), ElementsAre(1));
    EXPECT_EQ(&array(), &second);
    EXPECT_THAT(findLogicalDrives(second), SizeIs(1));
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(0, 1, 3, 4));
}

TEST_F(ConfigurationDiscovery, AMissingMemberStillHasANodeAndItsSpareNamesIt)
{
    start(serverWith(
        3,
        R"({"number": 1, "raid": "1", "dataDrives": [0, 7], "spareDrives": [1, 2], "progress": {"activeSpares": {"2": 7}}})"));

    EXPECT_THAT(linkedDrives(array(), ASSOCIATION_DATA_DRIVE), ElementsAre(0, 7));
    EXPECT_EQ(physicalDrive(7).GetParent().get(), &controller());
    EXPECT_THAT(linkedDrives(physicalDrive(2), ASSOCIATION_ACTIVE_SPARE), ElementsAre(7));
    EXPECT_THAT(linkedDrives(physicalDrive(1), ASSOCIATION_ACTIVE_SPARE), IsEmpty());
}

TEST_F(ConfigurationDiscovery, ADriveThatATransformationIsLeavingStillHoldsData)
{
    start(serverWith(
        4, R"({"number": 1, "dataDrives": [0, 1], "status": 10, "progress": {"originalDrives": [0, 1, 2]}})"));

    EXPECT_THAT(linkedDrives(array(), ASSOCIATION_TRANSIENT_DATA_DRIVE), ElementsAre(2));
    EXPECT_THAT(physicalDrive(2), Has(ATTR_NAME_TRANSIENT_DATA_DRIVE, ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE));
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(3));
}

TEST_F(ConfigurationDiscovery, GroupsFollowTheRaidLevel)
{
    start(serverWith(6, R"({"number": 1, "raid": "50", "parityGroups": 2, "dataDrives": [0, 1, 2, 3, 4, 5]})"));
    EXPECT_THAT(members<ParityGroup>(), ElementsAre(Numbers{0, 1, 2}, Numbers{3, 4, 5}));
    EXPECT_THAT(members<MirrorGroup>(), IsEmpty());

    Sim::Machine mirrored = serverWith(4, R"({"number": 1, "raid": "1", "dataDrives": [0, 1, 2, 3]})");
    mirrored.controllers[0].maxPhysicalDrives = 128; // So that the fixed list, patched below, is the one that counts.
    start(mirrored);
    patch(bmic(0x5D), 0, {3, 0, 2, 0, 1, 0, 0, 0});
    reenumerate();
    EXPECT_THAT(members<ParityGroup>(), ElementsAre(Numbers{0, 3}, Numbers{1, 2}));
    EXPECT_THAT(members<MirrorGroup>(), ElementsAre(Numbers{0, 1}, Numbers{2, 3}));

    start(serverWith(3, R"({"number": 1, "raid": "1ADM", "dataDrives": [0, 1, 2]})"));
    EXPECT_THAT(members<MirrorGroup>(), ElementsAre(Numbers{0}, Numbers{1}, Numbers{2}));
}

// Where no reading before showed it, it is missing and the reading of the arrays fails. Where one did, the reading
// keeps it as that one showed it, with its number and drives, and its array's state goes untold; its own read fails.
TEST_F(ConfigurationDiscovery, AnUnreadableLogicalDriveIsReportedAndItsDrivesAreNotOffered)
{
    const Sim::Machine server =
        serverWith(4, R"({"number": 1, "dataDrives": [0], "spareDrives": [1]}, {"number": 2, "dataDrives": [2]})");
    install(server);
    EnableAllOperations();
    fail(bmicForVolume(0x50, 0));
    reenumerate();

    EXPECT_THAT(all<Array>(), SizeIs(1));
    EXPECT_THAT(perform(controller(), OPERATION_DISCOVER_ARRAYS), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_EQ(physicalDrive(0).GetDriveType(), DriveType::Data);
    EXPECT_EQ(physicalDrive(1).GetDriveType(), DriveType::Spare);
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(3));

    start(server);
    fail(bmicForVolume(0x50, 0));
    const Core::ResultList results = root().Reenumerate();

    EXPECT_THAT(all<Array>(), SizeIs(2));
    EXPECT_THAT(deviceWith<Array>({{ATTR_NAME_ARRAY_NUMBER, "0"}}),
                Has(ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_UNKNOWN));
    EXPECT_TRUE(std::ranges::any_of(results, [](const Core::OperationReturn& result) {
        return !result && result.HasAttributeValue(ATTR_NAME_OPERATION_NAME, OPERATION_READ_LOGICAL_DRIVE_INFO);
    }));
    EXPECT_EQ(physicalDrive(0).GetDriveType(), DriveType::Data);
    EXPECT_EQ(physicalDrive(1).GetDriveType(), DriveType::Spare);
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(3));

    fail(bmicForDrive(0x15, 3));
    reenumerate();
    EXPECT_THAT(unassignedDrives(controller()), IsEmpty());
}

TEST_F(ConfigurationDiscovery, ABoxThatDoesNotAnswerNeitherLosesNorDoublesADrive)
{
    const Sim::Machine server = serverWith(5, "");
    start(server);
    reenumerate();
    for (unsigned n = 1, count = commands(bmic(0x65)).size(); n <= count; ++n) {
        start(server);
        fail(bmic(0x65), nth(n));
        reenumerate();
        EXPECT_THAT(unassignedDrives(controller()), UnorderedElementsAre(0, 1, 2, 3, 4)) << "sense " << n;
    }
}

TEST_F(ConfigurationDiscovery, ACageThatDoesNotAnswerLeavesTheNextCageItsDrives)
{
    // Serial number, port and box make the key of an enclosure, and these two make the same one: it has two cages.
    start(R"({"controllers": [{"slot": 1,
        "ports": [{"name": "1I"}, {"name": "2I"}, {"name": "3I"}, {"name": "4I"}, {"name": "5I"}, {"name": "6I"},
                  {"name": "7I"}, {"name": "8I"}, {"name": "1E"}, {"name": "2E"}, {"name": "3E"}],
        "enclosures": [{"port": "1I", "box": 1, "serial": "A1"}, {"port": "3E", "box": 1, "serial": "A"}],
        "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200},
                   {"port": "3E", "box": 1, "bay": 1, "blocks": 2099200}]}]})");
    ASSERT_THAT(all<StorageEnclosure>(), SizeIs(1));
    const auto cageOf = [&](unsigned drive) { return physicalDrive(drive).GetParent()->GetValueFor(ATTR_NAME_PORT); };
    ASSERT_EQ(cageOf(1), "3E");

    // The enclosure senses its first box, then the first cage does.
    reenumerate();
    const Sim::Bytes firstBox = commands(bmic(0x65)).at(0).cdb;
    Sim::CommandFilter firstCage = bmic(0x65);
    firstCage.where = [firstBox](const Sim::CommandRecord& command) { return command.cdb == firstBox; };
    fail(firstCage, nth(2));
    reenumerate();

    EXPECT_THAT(all<DriveCage>(), SizeIs(2));
    EXPECT_EQ(cageOf(1), "3E");
    EXPECT_THAT(unassignedDrives(controller()), UnorderedElementsAre(0, 1));
}

TEST_F(ConfigurationDiscovery, WhicheverCommandFailsNoDriveInUseIsOffered)
{
    const Sim::Machine server = serverWith(6, R"({"number": 1, "raid": "1", "dataDrives": [0, 4], "spareDrives": [1]},
        {"number": 3, "dataDrives": [2], "status": 10, "progress": {"originalDrives": [2, 3]}})");
    const auto discoverFailing = [&](std::optional<unsigned> n) {
        install(server);
        EnableAllOperations();
        if (n)
            fail(anyCommand(), nth(*n));
        reenumerate();
        return numbersOf(
            Core::descendants<PhysicalDrive>(root(), {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED}}));
    };

    ASSERT_THAT(discoverFailing(std::nullopt), ElementsAre(5));
    for (unsigned n = 1, count = commands().size(); n <= count; ++n)
        EXPECT_THAT(discoverFailing(n), IsSubsetOf({5U})) << "command " << n;
}

TEST_F(ConfigurationDiscovery, ALogicalReenumerationSeesNewArraysAndKeepsTheDrives)
{
    start(serverWith(2, ""));
    const auto drives = all<PhysicalDrive>();
    addLogicalDrive(0, 1);

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_REENUMERATE), Succeeds());
    EXPECT_EQ(all<PhysicalDrive>(), drives);
    EXPECT_THAT(all<LogicalDrive>(), SizeIs(1));
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(0));
}

TEST_F(ConfigurationDiscovery, ARunAfterAChangeLinksTheDevicesThatItMade)
{
    start(serverWith(2, R"({"number": 1, "dataDrives": [0]})"));
    addLogicalDrive(1, 1);
    ASSERT_THAT(perform(controller(), OPERATION_WRITE_REENUMERATE), Succeeds());

    EXPECT_THAT(members<Array>(), ElementsAre(ElementsAre(0), ElementsAre(1)));
    const auto volumes = all<StorageVolume>();
    ASSERT_THAT(volumes, SizeIs(2));
    for (const auto& volume : volumes) {
        const auto linked = Core::associated<LogicalDrive>(*volume, ASSOCIATION_STORAGE_VOLUME_DEVICE);
        ASSERT_THAT(linked, SizeIs(1));
        EXPECT_TRUE(Common::equalsIgnoringCase(linked.front()->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER),
                                               volume->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)));
    }
}

} // namespace
