// Refreshing logical drives, recovering the cache module, rescanning and failing drives.
#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive.h"
#include "common/hex.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::uint8_t kSenseConfiguration = 0x50;
constexpr std::uint8_t kSenseStatus = 0x12;
constexpr std::size_t kFailureMap = offsetof(LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap);

struct Maintenance : LibraryTest {
    /// A RAID 5 and a RAID 0 drive on drives 0 to 2. Drives 3 to 5 are free. The drive maps have their fixed places.
    void startWith(const std::string& controllerKeys = "", const std::string& driveKeys = "")
    {
        std::string drives;
        for (int bay = 1; bay <= 6; ++bay)
            drives += std::string(bay == 1 ? "" : ", ") + R"({"port": "1I", "box": 1, "blocks": 9000000, "bay": )" +
                      std::to_string(bay) + (bay == 2 ? driveKeys : "") + "}";
        start(R"({"controllers": [{"slot": 1, "maxLogicalDrives": 32, "maxPhysicalDrives": 128, )" + controllerKeys +
              R"( "drives": [)" + drives + R"(],
          "logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 512},
                            {"number": 2, "raid": "0", "dataDrives": [0, 1, 2]}]}]})");
    }

    /// The logical drives report free drive 3 as failed, as they do of a drive that has come back.
    void markReturnedDrive()
    {
        patch(bmic(kSenseStatus), kFailureMap, {0x08});
        reenumerate();
    }

    std::vector<std::string> cdbs(const Sim::CommandFilter& filter = {})
    {
        std::vector<std::string> blocks;
        for (const auto& command : commands(filter))
            blocks.push_back(bytesToHex(command.cdb.data(), 10, " "));
        return blocks;
    }

    Core::OperationReturn refresh()
    {
        clearCommands();
        return perform(array(), OPERATION_WRITE_REFRESH_LOGICAL_DRIVES);
    }
};

TEST_F(Maintenance, ARefreshWritesEachConfigurationBackAsItWasRead)
{
    startWith();
    markReturnedDrive();
    patch(bmicForVolume(kSenseStatus, 0), 0, {1}); // failed

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> first(0), second(1);
    ASSERT_TRUE(first.execute(controller()) && second.execute(controller()));
    ASSERT_THAT(refresh(), Succeeds());

    EXPECT_THAT(opcodes(), ElementsAre(0x50, 0x12, 0x51, 0x50, 0x12, 0x54, 0x52));
    EXPECT_THAT(cdbs(anyWrite()), ElementsAre("27 00 00 00 00 00 51 04 00 00", "27 01 00 00 00 00 54 04 00 00",
                                              "27 01 00 00 00 00 52 00 00 00"));
    const auto writes = commands(anyWrite());
    EXPECT_TRUE(std::ranges::equal(writes.at(0).sent, first.buffer().bytes()));
    EXPECT_TRUE(std::ranges::equal(writes.at(1).sent, second.buffer().bytes()));
    EXPECT_THAT(rejectedWrites(), IsEmpty());
}

TEST_F(Maintenance, ARefreshEndsAtTheFirstFailedCommand)
{
    startWith();
    markReturnedDrive();
    fail(bmicForVolume(kSenseConfiguration, 0));

    EXPECT_THAT(refresh(), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(opcodes(), ElementsAre(0x50));
}

TEST_F(Maintenance, ARefreshNeedsAFailedDriveThatHoldsNoDataAndMemoryToRewriteWith)
{
    const struct {
        std::string controllerKeys, driveKeys;
        bool returnedDrive;
        const char* reason;
    } kCases[] = {
        {"", "", false, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK},
        {"", R"(, "failed": true)", true, ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE},
        {R"("cache": {"failedBatteries": 1},)", "", true, ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO},
    };
    for (const auto& each : kCases) {
        startWith(each.controllerKeys, each.driveKeys);
        if (each.returnedDrive)
            markReturnedDrive();
        clearCommands();
        const Core::FilterReturn found = availability(array(), OPERATION_WRITE_REFRESH_LOGICAL_DRIVES);
        EXPECT_THAT(found, IsRefused(each.reason)) << each.reason;
        EXPECT_THAT(refresh(), IsRefused(each.reason));
        EXPECT_THAT(commands(anyWrite()), IsEmpty());
    }
    EXPECT_EQ(availability(array(), OPERATION_WRITE_REFRESH_LOGICAL_DRIVES).GetValueFor(ATTR_NAME_FIX_ADVICE),
              "Repair or add a cache board");
}

TEST_F(Maintenance, TheCacheModuleIsRecoveredOnlyWhereTheFirmwareCan)
{
    startWith();
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_RECOVER_CACHE_MODULE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    startWith(R"("cache": {"recoverable": true},)");
    clearCommands();
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_RECOVER_CACHE_MODULE), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("27 00 00 00 00 00 C3 00 00 00"));
    EXPECT_EQ(commands().at(0).direction, Sim::Direction::None);

    fail(bmic(0xC3));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_RECOVER_CACHE_MODULE), HasStatus(ATTR_VALUE_STATUS_FAILURE));
}

TEST_F(Maintenance, ARescanAlwaysResumesAndReportsTheFirstFailure)
{
    const std::optional<std::uint8_t> kFailing[] = {std::nullopt, 0x98, 0x99};
    for (const auto failing : kFailing) {
        startWith();
        if (failing)
            fail(bmic(*failing));
        clearCommands();
        const auto result = perform(controller(), OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES);

        EXPECT_EQ(result.IsSuccess(), !failing) << testing::PrintToString(result);
        EXPECT_THAT(cdbs(), ElementsAre("27 00 00 00 00 01 98 00 00 00", "27 00 00 00 00 00 99 00 00 00"));
    }
}

TEST_F(Maintenance, AFailedDriveIsNamedByItsNumber)
{
    startWith();
    clearCommands();
    EXPECT_THAT(perform(physicalDrive(5), OPERATION_WRITE_FAIL_PHYSICAL_DRIVE), Succeeds());

    const auto sent = commands(anyWrite());
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].opcode, 0xF1);
    Sim::Bytes expected(512);
    expected[0] = 5;
    EXPECT_TRUE(sent[0].sent == expected);
    EXPECT_TRUE(simController().findDevice(5)->failed);

    fail(bmic(0xF1));
    EXPECT_THAT(perform(physicalDrive(4), OPERATION_WRITE_FAIL_PHYSICAL_DRIVE), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(simController().findDevice(4)->failed);
}

} // namespace
