#include "tests/operations/config/settings_fixture.h"

namespace {

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kManage = OPERATION_WRITE_MANAGE_SPARE_DRIVE;
constexpr const char* kDedicated = ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED;
constexpr const char* kRoaming = ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING;

struct Spares : SettingsTest {
    /// RAID 5, RAID 0 and RAID 5 again on drives 0 to 2, with drive 8 as their spare.
    static Sim::Machine mixedLevels()
    {
        return serverWith(R"({"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [8], "sizeMiB": 100},
                             {"number": 2, "raid": "0", "dataDrives": [0, 1, 2], "sizeMiB": 100},
                             {"number": 3, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [8], "sizeMiB": 100})");
    }

    std::string id(unsigned drive) { return physicalDrive(drive).GetValueFor(ATTR_NAME_UNIQUE_ID); }
    std::vector<unsigned> sparesOf(unsigned volume) { return simController().findLogicalDrive(volume)->spareDrives; }

    Core::OperationReturn setMode(const char* mode)
    {
        clearCommands();
        return perform(controller(), OPERATION_WRITE_SET_SPARE_MODE, {{ATTR_NAME_SPARE_MODE, mode}});
    }

    std::vector<std::string> offered(Schema::Array& target, const char* mode)
    {
        const auto branch = capability(target, kManage)->findClass(ATTR_NAME_SPARE_REBUILD_MODE)->findInstance(mode);
        return branch ? branch->findClass(ATTR_NAME_UNIQUE_ID)->instanceValues() : std::vector<std::string>();
    }
};

TEST_F(Spares, TheNamedDrivesReplaceThoseOfEveryRedundantVolume)
{
    start(mixedLevels());
    ASSERT_THAT(perform(array(), kManage, {{ATTR_NAME_UNIQUE_ID, id(9)}}), Succeeds());
    ASSERT_THAT(writes(), ElementsAre(kSetConfiguration, kSetConfiguration));
    EXPECT_EQ(sent(kSetConfiguration)[115], 0x02);
    EXPECT_THAT(sparesOf(1), IsEmpty());
    EXPECT_THAT(sparesOf(2), ElementsAre(9));
}

TEST_F(Spares, TheLastModeCountsAndLastsWhileThereAreSpares)
{
    start(mirrored());
    const auto modeBitAfter = [&](const Arguments& arguments) {
        reenumerate();
        clearCommands();
        EXPECT_THAT(perform(array(), kManage, arguments), Succeeds());
        return sent(kSetConfiguration)[26] & 1;
    };
    EXPECT_EQ(modeBitAfter({{ATTR_NAME_UNIQUE_ID, id(9)},
                            {ATTR_NAME_SPARE_REBUILD_MODE, kDedicated},
                            {ATTR_NAME_SPARE_REBUILD_MODE, kRoaming}}),
              1);
    EXPECT_EQ(modeBitAfter({{ATTR_NAME_UNIQUE_ID, id(8)}}), 1);
    EXPECT_EQ(modeBitAfter({{ATTR_NAME_SPARE_REBUILD_MODE, kRoaming}}), 0);
    EXPECT_THAT(sparesOf(0), IsEmpty());
}

TEST_F(Spares, AnUnfitDriveOrAFailedWriteChangesNothing)
{
    Sim::Machine server = mirrored();
    server.controllers[0].devices[5].failed = true;
    server.controllers[0].devices[6].blocks /= 2;
    start(server);
    physicalDrive(7).SetAttribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA);

    const std::pair<unsigned, const char*> cases[] = {
        {1, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE},
        {5, ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK},
        {6, ATTR_VALUE_OPERATION_FAILURE_REASON_SPARE_DRIVE_SIZE_TOO_SMALL},
        {7, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE}};
    for (const auto& [drive, reason] : cases) {
        EXPECT_THAT(perform(array(), kManage, {{ATTR_NAME_UNIQUE_ID, id(9)}, {ATTR_NAME_UNIQUE_ID, id(drive)}}),
                    FailsWith(reason));
        EXPECT_THAT(offered(array(), kDedicated), testing::Not(testing::Contains(id(drive))));
    }
    EXPECT_THAT(perform(array(), kManage, {{ATTR_NAME_UNIQUE_ID, "nobody"}}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(writes(), IsEmpty());

    fail(bmic(kSetConfiguration));
    EXPECT_THAT(perform(array(), kManage, {{ATTR_NAME_UNIQUE_ID, id(9)}}), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(physicalDrive(9), Has(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
}

TEST_F(Spares, OnlyDedicatedSparesAreShared)
{
    start(serverWith(R"({"number": 1, "raid": "1", "dataDrives": [0, 1], "spareDrives": [6]},
                        {"number": 2, "raid": "1", "dataDrives": [2, 3], "spareDrives": [7], "config": {"unitFlags": 1}},
                        {"number": 3, "raid": "1", "dataDrives": [4, 5], "spareDrives": [6, 8]})"));
    EXPECT_THAT(offered(array(0), kDedicated), ElementsAre(id(6), id(8), id(9)));
    EXPECT_THAT(offered(array(2), kRoaming), ElementsAre(id(8), id(9)));
}

TEST_F(Spares, AnArrayWithoutRedundancyTakesNone)
{
    start(serverWith(R"({"number": 1, "dataDrives": [0]}, {"number": 2, "dataDrives": [1, 2]})"));
    EXPECT_THAT(availability(array(0), kManage), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ONE_PHYSICAL_DRIVE));
    EXPECT_THAT(availability(array(1), kManage),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NEEDS_FAULT_TOLERANT_LOGICAL_DRIVE));

    ASSERT_THAT(setMode(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD), Succeeds());
    reenumerate();
    ASSERT_THAT(perform(array(0), kManage, {{ATTR_NAME_UNIQUE_ID, id(9)}, {ATTR_NAME_SPARE_REBUILD_MODE, kRoaming}}),
                Succeeds());
    EXPECT_THAT(sparesOf(0), ElementsAre(9));
    reenumerate();
    EXPECT_THAT(setMode(ATTR_VALUE_SPARE_MODE_LEGACY),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE));
}

TEST_F(Spares, Raid0HasThemOnlyInPredictiveRebuild)
{
    start(mixedLevels());
    EXPECT_THAT(setMode(ATTR_VALUE_SPARE_MODE_LEGACY), Succeeds());
    EXPECT_THAT(commands(), IsEmpty());

    ASSERT_THAT(setMode(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD), Succeeds());
    EXPECT_THAT(writes(), ElementsAre(kSetParameters, kSetConfiguration));
    EXPECT_THAT(sparesOf(1), ElementsAre(8));

    // The tree still says "legacy", which must not turn the request into its opposite.
    ASSERT_THAT(setMode(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD), Succeeds());
    EXPECT_EQ(parameters().bDriveConfigurationFlags, 0x80);

    reenumerate();
    ASSERT_THAT(setMode(ATTR_VALUE_SPARE_MODE_LEGACY), Succeeds());
    EXPECT_THAT(writes(), ElementsAre(kSetConfiguration, kSetParameters));
    EXPECT_EQ(parameters().bDriveConfigurationFlags, 0);
    EXPECT_THAT(sparesOf(1), IsEmpty());
    EXPECT_THAT(sparesOf(0), ElementsAre(8));
}

} // namespace
