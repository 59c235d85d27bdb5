#include "commands/bmic/debug_log_command.h"
#include "commands/bmic/drive_statistics_commands.h"
#include "commands/bmic/encryption_commands.h"
#include "commands/bmic/performance_sample_command.h"
#include "commands/bmic/power_commands.h"
#include "commands/bmic/ssd_cache_commands.h"
#include "core/failed_commands.h"
#include "interface/vocabulary.h"
#include "tests/support/wire_fixture.h"

#include <utility>

using namespace Interface::Vocabulary;
using testing::ElementsAre;

namespace {

using Identify = SenseControllerCommand<IdentifyControllerTrait>;
using SenseConfiguration = SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>;
using SenseParameters = SenseControllerCommand<SenseControllerParametersTrait>;

constexpr std::size_t kIdentityLengthOffset = 196;
constexpr std::size_t kConfigurationLengthOffset = 256;

class BmicCommandTest : public WireTest {
protected:
    /// Every answer states this length.
    void answerLength(std::size_t offset, std::uint32_t length)
    {
        Sim::Bytes answer(offset + 4);
        Sim::putLittle(answer, offset, 4, length);
        answerWith(answer);
    }

    template <typename Command>
    bool run(Command&& command)
    {
        return command.execute(controller());
    }

    /// The retry after a failed probe, and every later sense, keep the default length although a longer one is stated.
    template <typename Trait>
    void expectDefaultSettledByAFailedProbe(std::size_t lengthOffset, std::size_t defaultLength)
    {
        SCOPED_TRACE(lengthOffset);
        answerLength(lengthOffset, static_cast<std::uint32_t>(defaultLength) + 1000);
        failNext(1, Sim::failed(Sim::kUnitAttention));
        EXPECT_TRUE(run(SenseControllerCommand<Trait>()));
        EXPECT_TRUE(run(SenseControllerCommand<Trait>()));
        EXPECT_THAT(takeLengths(), ElementsAre(defaultLength, defaultLength, defaultLength));
    }

    template <typename Command>
    void expectCdb(Command&& command, const std::string& cdb)
    {
        EXPECT_TRUE(run(command)) << cdb;
        EXPECT_THAT(takeCdbs(), ElementsAre(cdb));
    }
};

TEST_F(BmicCommandTest, CommandsPlaceTheirAddressesInTheCommandBlock)
{
    std::array<std::uint8_t, 300> piece{};
    expectCdb(SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait>(0x0102), "26 00 02 00 00 00 15 0A 00 01");
    expectCdb(SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait>(7), "27 00 07 00 00 00 37 00 04 00");
    expectCdb(SenseLogicalDriveCommand<IdentifyLogicalDriveTrait>(0x0102), "26 02 00 00 00 00 10 02 00 01");
    expectCdb(SetLogicalDriveCommand<WriteLogicalDriveTrait>(3), "27 03 00 00 00 00 30 00 01 00");
    expectCdb(NoTransferLogicalDriveCommand<AcceptMediaExchangeTrait>(5), "27 05 00 00 00 00 E0 00 00 00");
    expectCdb(NoTransferControllerCommand<ToggleActiveRomTrait>(0x11223344, 9), "27 00 11 22 33 44 FC 00 00 09");
    expectCdb(SetSSDCacheDestroy(SetSSDCacheDestroy::Mode::Safe, 258), "27 01 00 03 01 02 C0 02 00 00");
    expectCdb(SetSSDCacheDestroy(SetSSDCacheDestroy::Mode::Forced, 1), "27 01 00 02 00 01 C0 02 00 00");
    expectCdb(SenseControllerCacheConfigStatistics(4), "26 01 00 01 00 04 C1 02 00 00");
    expectCdb(SenseControllerCacheRamInfo(), "26 01 00 03 00 00 C1 02 00 00");
    expectCdb(SetControllerEncryptionUnlockVolumes(), "27 00 00 00 00 1A 1E 10 00 00");
    expectCdb(SenseEncryptionIKEKStatus(), "26 00 00 00 00 07 1E 02 00 00");
    expectCdb(SenseMNPStatistics(300, 0, 2), "26 00 2C 00 02 00 A0 02 00 01");
    expectCdb(ResetMNPStatistics(1, 0, 0x84), "27 00 01 00 84 00 A0 02 00 00");
    expectCdb(GetPowerMode(), "26 00 00 00 00 01 EE 00 0C 00");
    expectCdb(SenseDebugLogInfo(1, 1, 0x4000, piece), "26 01 00 00 40 00 77 01 2C 01");
    expectCdb(SamplePMSData(0x400), "26 00 00 00 04 00 A8 15 58 00");
}

TEST_F(BmicCommandTest, TheLengthOfAnAnswerIsProbedOnceForTheControllerAndItsDrives)
{
    answerLength(kIdentityLengthOffset, 1200);
    EXPECT_TRUE(run(Identify()));
    EXPECT_THAT(takeCdbs(), ElementsAre("26 00 00 00 00 00 11 02 00 00", "26 00 00 00 00 00 11 04 B0 00"));

    Identify again;
    EXPECT_TRUE(again.execute(drive()));
    EXPECT_EQ(again.buffer().size(), 1200U);
    EXPECT_THAT(takeCdbs(), ElementsAre("26 00 00 00 00 00 11 04 B0 00"));
}

TEST_F(BmicCommandTest, AControllerThatForgetsItsAnswerLengthsSendsTheNextCommandOfEachOpcodeAsTheFirst)
{
    answerLength(kIdentityLengthOffset, 1200);
    EXPECT_TRUE(run(Identify()));
    failNext(1, Sim::failed(Sim::kUnitAttention));
    EXPECT_TRUE(run(SenseControllerCommand<SenseExpansionAbilityTrait>())); // Its failed probe settles 512.
    static_cast<void>(takeLengths());

    controller().forgetBufferSizes();
    answerLength(kIdentityLengthOffset, 800);
    EXPECT_TRUE(run(Identify()));
    EXPECT_THAT(takeLengths(), ElementsAre(512, 800));
    answerLength(44, 600);
    EXPECT_TRUE(run(SenseControllerCommand<SenseExpansionAbilityTrait>()));
    EXPECT_THAT(takeLengths(), ElementsAre(512, 600));
}

TEST_F(BmicCommandTest, AProbeThatAsksForNoMoreOrForTooMuchIsTheOnlyTransfer)
{
    for (const std::uint32_t stated : {0U, 400U, 512U, 0x100001U, 0xFFFFFFFFU}) {
        ConcreteBMICDevice fresh(controllerDescriptor(), 64, 256);
        answerLength(kIdentityLengthOffset, stated);
        EXPECT_TRUE(Identify().execute(fresh));
        EXPECT_THAT(takeLengths(), ElementsAre(512)) << stated;
    }
}

TEST_F(BmicCommandTest, AFailedProbeDoesNotSettleTheLength)
{
    answerLength(kIdentityLengthOffset, 1200);
    failNext(1, Sim::failed(Sim::kUnitAttention));
    EXPECT_TRUE(run(Identify()));
    EXPECT_THAT(takeLengths(), ElementsAre(512, 512, 1200));

    answerLength(kConfigurationLengthOffset, 1100);
    failNext(1, Sim::failed());
    EXPECT_TRUE(run(SenseConfiguration(0)));
    EXPECT_THAT(takeLengths(), ElementsAre(1024, 1024, 1100));
}

TEST_F(BmicCommandTest, AnAnswerThatMovesLessThanTheTransferTakesNothingOfTheAttemptBefore)
{
    // The first attempt fails but leaves its bytes in the whole buffer; the next moves only the first few.
    static constexpr std::uint8_t kLeft = 0xEE;
    static constexpr std::size_t kMoved = 8;
    const auto expectNothingLeft = [this](auto&& command, const Sim::Sense& firstFailure, std::size_t transfers) {
        unsigned attempts = 0;
        respond([&attempts, &firstFailure](Sim::Request& request) {
            if (++attempts == 1) {
                std::fill(request.data.begin(), request.data.end(), kLeft);
                request.answered = request.data.size();
                return Sim::failed(firstFailure);
            }
            return request.answer(Sim::Bytes(kMoved, 0x11));
        });
        EXPECT_TRUE(run(command));
        EXPECT_EQ(takeLengths().size(), transfers);
        const std::span<const std::uint8_t> bytes = command.getRequest().buffer;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), kLeft), 0);
        EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + kMoved, 0x11), static_cast<long>(kMoved));
    };
    expectNothingLeft(SenseConfiguration(0), Sim::kHardwareError, 2); // The repetition of a failed probe.
    expectNothingLeft(SenseParameters(), Sim::kUnitAttention, 2);     // The retry after a unit attention.
    std::array<std::uint8_t, 64> piece{};                             // Read into the caller's buffer.
    expectNothingLeft(SenseDebugLogInfo(1, 1, 0, piece), Sim::kUnitAttention, 2);
}

TEST_F(BmicCommandTest, AFailedProbeOfAControllerSenseSettlesTheDefaultLength)
{
    expectDefaultSettledByAFailedProbe<SenseSurfaceStatusTrait>(1422, 8192);
    expectDefaultSettledByAFailedProbe<SenseExpansionAbilityTrait>(44, 512);
    expectDefaultSettledByAFailedProbe<SenseSubsystemInformationTrait>(704, 2048);
}

TEST_F(BmicCommandTest, ASenseThatSharesTheOpcodeDoesNotSettleTheLength)
{
    answerLength(16, 600);
    EXPECT_TRUE(run(SenseControllerCacheRamInfo()));
    EXPECT_TRUE(run(SenseControllerCommand<SenseControllerCacheConfigStatusTrait>()));
    EXPECT_THAT(takeLengths(), ElementsAre(512, 512, 600));
}

TEST_F(BmicCommandTest, LogicalDrivesAreProbedOnlyOnExtendedControllers)
{
    const struct {
        std::uint16_t logical, physical;
        std::vector<std::size_t> lengths;
    } cases[] = {{32, 128, {1024, 1024}}, {33, 128, {1024, 1100, 1100}}, {32, 129, {1024, 1100, 1100}}};

    answerLength(kConfigurationLengthOffset, 1100);
    for (const auto& row : cases) {
        ConcreteBMICDevice fresh(controllerDescriptor(), row.logical, row.physical);
        EXPECT_TRUE(SenseConfiguration(0).execute(fresh));
        EXPECT_TRUE(SenseConfiguration(1).execute(fresh));
        EXPECT_EQ(takeLengths(), row.lengths);
    }
}

TEST_F(BmicCommandTest, ASetCommandSendsBackTheWholeOfAGrownPayload)
{
    answerLength(kConfigurationLengthOffset, 1100);
    SenseConfiguration sense(0);
    ASSERT_TRUE(run(sense));
    sense.buffer().bytes()[1099] = 0xAB;

    EXPECT_TRUE(run(SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait>(0, sense.buffer())));
    ASSERT_EQ(sent().back().length, 1100U);
    EXPECT_EQ(sent().back().sent[1099], 0xAB);
}

TEST_F(BmicCommandTest, OnlyPassingRefusalsAreRetried)
{
    const struct {
        Sim::Sense sense;
        bool retried;
    } cases[] = {{{6, 0x29}, true}, {{2, 0x04}, true}, {{5, 0x04}, true}, {{2, 0x3A}, false}, {{4, 0x04}, false}};

    for (const auto& row : cases) {
        failNext(2, Sim::failed(row.sense));
        EXPECT_EQ(run(SenseParameters()), row.retried);
        EXPECT_EQ(takeCdbs().size(), row.retried ? 3U : 1U);
        EXPECT_EQ(takeSleptMilliseconds(), row.retried ? 4000U : 0U);
    }
}

TEST_F(BmicCommandTest, RetriesEndWithoutASleepAfterTheLastAttempt)
{
    failNext(1000, Sim::failed(Sim::kUnitAttention));
    SenseParameters command;
    EXPECT_FALSE(run(command));
    EXPECT_EQ(command.getSenseKey(), 6);
    EXPECT_EQ(takeCdbs().size(), 61U);
    EXPECT_EQ(takeSleptMilliseconds(), 120000U);

    command.setRetryCount(0);
    EXPECT_FALSE(run(command));
    EXPECT_EQ(takeCdbs().size(), 1U);
    EXPECT_EQ(takeSleptMilliseconds(), 0U);
}

TEST_F(BmicCommandTest, TheFirstFailureIsPublishedAndStopsTheRun)
{
    failNext(1, Sim::failed(Sim::kInvalidFieldInCdb));
    SenseParameters command;
    Core::OperationReturn result;
    EXPECT_FALSE(executeAndReport(command, controller(), result));
    EXPECT_TRUE(executeAndReport(command, controller(), result));

    EXPECT_EQ(sent().size(), 1U);
    EXPECT_THAT(textsOf(result), testing::UnorderedElementsAre("ATTR_NAME_STATUS=ATTR_VALUE_STATUS_FAILURE",
                                                               "ATTR_NAME_SCSI_COMMAND_STATUS=1",
                                                               "ATTR_NAME_SCSI_STATUS=2", "ATTR_NAME_SCSI_SENSE_KEY=5",
                                                               "ATTR_NAME_SCSI_ASC=36", "ATTR_NAME_SCSI_ASCQ=0"));
}

/// The record of failed commands takes a sense for a reading, and a set, or an action that carries no data, for a
/// change of the controller.
TEST_F(BmicCommandTest, AFailedCommandIsRecordedByItsOwnKind)
{
    // How many readings and how many changes the command's failure counts.
    constexpr std::pair<unsigned, unsigned> kRead = {1, 0};
    constexpr std::pair<unsigned, unsigned> kChange = {0, 1};
    const auto failedAs = [this](BmicCommand&& command) {
        const Core::FailedCommands before = Core::failedCommandsSoFar();
        failNext(1, Sim::failed(Sim::kInvalidFieldInCdb));
        EXPECT_FALSE(run(command));
        const Core::FailedCommands after = Core::failedCommandsSoFar();
        return std::pair(after.reads - before.reads, after.writes - before.writes);
    };
    EXPECT_EQ(failedAs(SenseParameters()), kRead);
    EXPECT_EQ(failedAs(SetControllerCommand<SetMNPDelayTrait>()), kChange);
    EXPECT_EQ(failedAs(NoTransferControllerCommand<PauseBackgroundActivityTrait>()), kChange);
}

TEST_F(BmicCommandTest, AnUndeliveredCommandIsACommunicationError)
{
    failNext(1, Sim::undelivered(ENODEV));
    SenseParameters command;
    Core::OperationReturn result;
    EXPECT_FALSE(executeAndReport(command, controller(), result));
    EXPECT_THAT(textsOf(result),
                ElementsAre("ATTR_NAME_LOW_LEVEL_STATUS=19", "ATTR_NAME_STATUS=ATTR_VALUE_STATUS_COMMUNICATION_ERROR"));
    EXPECT_TRUE(run(command)) << "the error must not outlive its execution";
}

TEST_F(BmicCommandTest, ACommandOnADriveWithoutAControllerFailsWithAllStatusFieldsZero)
{
    const auto orphan = std::make_shared<Schema::PhysicalDrive>("", 0, Schema::DriveType::Unassigned);
    Identify command;
    Core::OperationReturn result;
    EXPECT_FALSE(executeAndReport(command, *orphan, result));

    EXPECT_TRUE(sent().empty());
    EXPECT_THAT(textsOf(result), testing::UnorderedElementsAre("ATTR_NAME_STATUS=ATTR_VALUE_STATUS_FAILURE",
                                                               "ATTR_NAME_SCSI_COMMAND_STATUS=0",
                                                               "ATTR_NAME_SCSI_STATUS=0", "ATTR_NAME_SCSI_SENSE_KEY=0",
                                                               "ATTR_NAME_SCSI_ASC=0", "ATTR_NAME_SCSI_ASCQ=0"));
}

TEST_F(BmicCommandTest, StatusRowsAreTriedInOrder)
{
    const auto statusOf = [&](std::uint16_t commandStatus) {
        Sim::Outcome outcome = Sim::failed(Sim::kInvalidFieldInCdb);
        outcome.commandStatus = commandStatus;
        failNext(1, outcome);
        SenseParameters command;
        Core::OperationReturn result;
        executeAndReport(command, controller(), result);
        return result.GetStatus();
    };

    SCSIStatus::addStatusMapping(0x00FF, 2, 5, 0x24, SCSIStatus::kAny, "only 255");
    EXPECT_EQ(statusOf(1), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(statusOf(0x00FF), "only 255");

    SCSIStatus::addStatusMapping(SCSIStatus::kAnyCommandStatus, 2, 5, 0x24, SCSIStatus::kAny, "any");
    EXPECT_EQ(statusOf(1), "any");
    EXPECT_EQ(statusOf(2), ATTR_VALUE_STATUS_SUCCESS);
    EXPECT_EQ(statusOf(4), ATTR_VALUE_STATUS_FAILURE);

    SCSIStatus::addStatusMapping(0x00FF, 2, 5, 0x24, SCSIStatus::kAny, "moved behind");
    EXPECT_EQ(statusOf(0x00FF), "any");

    SCSIStatus::removeStatusMapping(SCSIStatus::kAnyCommandStatus, 2, 5, 0x24, SCSIStatus::kAny);
    EXPECT_EQ(statusOf(0x00FF), "moved behind");
    EXPECT_EQ(statusOf(1), ATTR_VALUE_STATUS_FAILURE);
}

TEST_F(BmicCommandTest, AnUndeliveredCommandTakesTheTextOfItsLowLevelStatus)
{
    const auto statusOf = [&] {
        failNext(1, Sim::undelivered(EIO));
        SenseParameters command;
        Core::OperationReturn result;
        executeAndReport(command, controller(), result);
        return result.GetStatus();
    };

    SCSIStatus::addLowLevelStatusMapping(EIO, "input/output");
    EXPECT_EQ(statusOf(), "input/output");
    SCSIStatus::addLowLevelStatusMapping(EIO, "replaced");
    EXPECT_EQ(statusOf(), "replaced");
    SCSIStatus::removeLowLevelStatusMapping(EIO);
    EXPECT_EQ(statusOf(), ATTR_VALUE_STATUS_COMMUNICATION_ERROR);
}

} // namespace
