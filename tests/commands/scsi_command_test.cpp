#include "commands/scsi/block_commands.h"
#include "commands/scsi/inquiry_commands.h"
#include "commands/scsi/log_commands.h"
#include "commands/scsi/mode_commands.h"
#include "commands/scsi/unit_commands.h"
#include "commands/vendor/enclosure_commands.h"
#include "commands/vendor/host_access_commands.h"
#include "commands/vendor/lun_reports.h"
#include "commands/vendor/sep_commands.h"
#include "commands/vendor/sob_command.h"
#include "commands/vendor/switch_commands.h"
#include "core/failed_commands.h"
#include "tests/support/wire_fixture.h"

#include <utility>

using testing::ElementsAre;
using testing::Pair;

namespace {

class ScsiCommandTest : public WireTest {
protected:
    template <typename Command>
    bool run(Command&& command)
    {
        return command.execute(drive());
    }

    /// Of the command's first transfer.
    void expectTransfer(ScsiCommand&& command, const std::string& cdb, Sim::Direction direction, std::size_t length)
    {
        (void)run(command); // The answer is all zeros, which some commands refuse.
        ASSERT_FALSE(sent().empty()) << cdb;
        EXPECT_EQ(sent().front().direction, direction) << cdb;
        EXPECT_EQ(sent().front().length, length) << cdb;
        EXPECT_EQ(takeCdbs().front(), cdb);
    }
};

constexpr auto kIn = Sim::Direction::In;
constexpr auto kOut = Sim::Direction::Out;
constexpr auto kNone = Sim::Direction::None;

TEST_F(ScsiCommandTest, StandardCommandsBuildTheirBlocks)
{
    const Sim::Bytes list(24), blocks(8192);
    expectTransfer(TestUnitReady(), "00 00 00 00 00 00", kNone, 0);
    expectTransfer(SCSIRequestSense(32), "03 00 00 00 20 00", kIn, 32);
    expectTransfer(ReportStandardInquiry(), "12 00 00 00 5F 00", kIn, 95);
    expectTransfer(VPDPage80(), "12 01 80 00 FF 00", kIn, 255);
    expectTransfer(VPDPage83(), "12 01 83 00 9D 00", kIn, 157);
    expectTransfer(VPDPage86(), "12 01 86 00 40 00", kIn, 64);
    expectTransfer(VPDPageD0(), "12 01 D0 00 3C 00", kIn, 60);
    expectTransfer(SCSIReadCapacity10(), "25 00 00 00 00 00 00 00 00 00", kIn, 8);
    expectTransfer(SCSIReadCapacity16(), "9E 10 00 00 00 00 00 00 00 00 00 00 00 20 00 00", kIn, 32);
    expectTransfer(SCSIRead10(0x01020304, 4096), "28 00 01 02 03 04 00 00 08 00", kIn, 4096);
    expectTransfer(SCSIWrite10(1, blocks), "2A 00 00 00 00 01 00 00 10 00", kOut, 8192);
    expectTransfer(SCSIRead16(0x100000002, 8192, 4096), "88 00 00 00 00 01 00 00 00 02 00 00 00 02 00 00", kIn, 8192);
    expectTransfer(SCSIWrite16(2, blocks, 512), "8A 00 00 00 00 00 00 00 00 02 00 00 00 10 00 00", kOut, 8192);
    expectTransfer(SCSIModeSense(0x19, 1, 300), "5A 08 19 01 00 00 00 01 2C 00", kIn, 300);
    expectTransfer(ModeSense10(), "5A 00 3F 00 00 00 00 FC 00 00", kIn, 0xFC00);
    expectTransfer(ModeSelect6(list), "15 00 00 00 18 00", kOut, 24);
    expectTransfer(SCSIModeSelect(list, true, true), "55 11 00 00 00 00 00 00 18 00", kOut, 24);
    expectTransfer(SCSILogSelect(list, {.saveParameters = true}), "4C 01 00 00 00 00 00 00 18 00", kOut, 24);
    expectTransfer(SCSILogSelect(list, {0x0D, 0, true, false, 3}), "4C 02 CD 00 00 00 00 00 00 00", kOut, 24);
    expectTransfer(ReadSupportedLogPages(), "4D 00 00 00 00 00 00 01 00 00", kIn, 260);
    expectTransfer(ReadNVMESupportedLogPages(), "4D 00 40 00 00 00 00 02 00 00", kIn, 512);
    expectTransfer(ReadWLLPage(), "4D 00 76 00 00 00 00 10 00 00", kIn, 260);
    expectTransfer(ReadWLLSmartPageParam0(), "4D 00 6F 00 00 00 00 00 10 00", kIn, 16);
    expectTransfer(ReadWLLSmartPageParam4(), "4D 00 6F 00 00 00 04 01 00 00", kIn, 12);
    expectTransfer(SCSISanitize(1, false), "48 81 00 00 00 00 00 00 08 00", kOut, 8);
    expectTransfer(SCSISanitize(2, true), "48 A2 00 00 00 00 00 00 00 00", kNone, 0);
    expectTransfer(SCSIReportSupportedOpCodes(32, 0x48, 3, 2), "A3 0C 02 48 00 03 00 00 00 20 00 00", kIn, 32);
}

TEST_F(ScsiCommandTest, EnclosureAndArrayCommandsBuildTheirBlocks)
{
    ReportHostModes modes;
    modes.setManagementKey("ABCDEFGHIJ");
    expectTransfer(std::move(modes), "86 18 41 42 43 44 45 46 47 48 00 00 0A 1C 00 00", kIn, 2588);
    expectTransfer(ReportHostAttributes(), "86 19 00 00 00 00 00 00 00 00 00 00 13 E0 00 00", kIn, 5088);
    expectTransfer(SSP1ReportACL(), "86 00 00 00 00 00 00 00 00 00 00 00 0A 08 00 00", kIn, 2568);
    expectTransfer(ReportLogicalLunsEx(), "C2 01 00 00 00 00 00 00 00 08 00 00", kIn, 8);
    expectTransfer(ReportPhysicalLunsType2(), "C3 02 00 00 00 00 00 00 00 08 00 00", kIn, 8);
    expectTransfer(ReadSOB(), "3C 05 00 00 00 00 00 04 00 00", kIn, 1024);
    expectTransfer(WriteSEPZoning(true), "27 00 02 00 00 00 10 00 00 00", kNone, 0);
    expectTransfer(ReadSEPZoning(), "26 00 00 00 00 00 11 00 02 00", kIn, 2);
    expectTransfer(ReadSEPConfigurationMode(), "26 00 00 00 00 00 11 00 04 00", kIn, 4);
    expectTransfer(ReadAutoRevNumber(), "0A E0 00 90 08 00", kOut, 512);
    expectTransfer(ReadChassisSerialNumber(), "08 00 00 93 20 00", kIn, 32);
    expectTransfer(ReadSwitchConfiguration(), "3C 01 01 00 00 00 00 01 60 00", kIn, 352);
    expectTransfer(ReadEnclosureConfigurationDiagnosticPage(), "1C 01 01 04 0C 00", kIn, 1032);
    expectTransfer(ReadEnclosureSubcomponentVersions2(), "1C 01 07 04 08 00", kIn, 1032);
    expectTransfer(ReadEnclosureSubcomponentVersions(), "3C 01 D0 00 00 00 00 00 A4 00", kIn, 164);
    expectTransfer(ReadExpanderAsicRevision(), "3C 01 D0 00 00 00 00 00 18 00", kIn, 24);
    expectTransfer(ReadSEPSubComponentNVRAM(0x80, 256), "3C 01 80 00 00 00 00 01 00 00", kIn, 256);
}

TEST_F(ScsiCommandTest, ACommandThatItsBlockCannotExpressIsNotSent)
{
    const Sim::Bytes bytes(512);
    EXPECT_FALSE(run(SCSIRead16(0, 512, 0)));
    EXPECT_FALSE(run(SCSIWrite16(0, bytes, 0)));
    EXPECT_FALSE(run(ModeSelect6(bytes)));
    EXPECT_TRUE(sent().empty());
}

/// The record of failed commands takes each by its own kind, which the direction of its data does not always tell: a
/// readiness test carries none and only reads, the EEPROM is read by asking the mailbox first, and a sanitize without
/// parameters carries none and changes the drive.
TEST_F(ScsiCommandTest, AFailedCommandIsRecordedByItsOwnKind)
{
    // How many readings and how many changes the command's failure counts.
    constexpr std::pair<unsigned, unsigned> kRead = {1, 0};
    constexpr std::pair<unsigned, unsigned> kChange = {0, 1};
    const auto failedAs = [this](ScsiCommand&& command) {
        const Core::FailedCommands before = Core::failedCommandsSoFar();
        failNext(1, Sim::failed(Sim::kInvalidFieldInCdb));
        EXPECT_FALSE(run(command));
        const Core::FailedCommands after = Core::failedCommandsSoFar();
        return std::pair(after.reads - before.reads, after.writes - before.writes);
    };
    const Sim::Bytes blocks(512);
    EXPECT_EQ(failedAs(TestUnitReady()), kRead);
    EXPECT_EQ(failedAs(ReadAutoRevNumber()), kRead);
    EXPECT_EQ(failedAs(VPDPage80()), kRead);
    EXPECT_EQ(failedAs(SCSISanitize(2, true)), kChange);
    EXPECT_EQ(failedAs(SCSIWrite10(1, blocks)), kChange);
}

TEST_F(ScsiCommandTest, SenseDataAreCapturedWithoutARetryAndForgottenByTheNextExecution)
{
    Sim::Outcome refusal = Sim::failed(Sim::kUnitAttention);
    Sim::putBig(refusal.sense, 16, 2, 0xC000);
    failNext(1, refusal);

    TestUnitReady command;
    EXPECT_FALSE(run(command));
    EXPECT_EQ(sent().size(), 1U);
    EXPECT_EQ(command.getASC(), 0x29);
    EXPECT_EQ(command.getSenseKeySpecific(), 0xC000);
    EXPECT_TRUE(run(command));
    EXPECT_EQ(command.getSenseKey(), 0);
}

TEST_F(ScsiCommandTest, CapacitiesAndLogPagesAreDecoded)
{
    answerWith(bytesFrom("00 00 00 01 00 00 00 02 00 00 10 00"));
    SCSIReadCapacity16 capacity;
    ASSERT_TRUE(run(capacity));
    EXPECT_EQ(capacity.lastLba(), 0x100000002U);
    EXPECT_EQ(capacity.blockLength(), 4096U);

    answerWith(bytesFrom("00 00 00 03 00 02 2F 30"));
    ReadSupportedLogPages pages;
    ASSERT_TRUE(run(pages));
    EXPECT_EQ(pages.bitmap(), (std::array<std::uint8_t, 32>{0x05, 0, 0, 0, 0, 0x80}));
}

TEST_F(ScsiCommandTest, DesignatorsAreKeptOnlyWhenTheyArriveWhole)
{
    answerWith(bytesFrom("00 83 00 FF  01 03 00 10 60 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"
                         "  02 10 00 04 A1 A2 A3 A4  01 01 00 F0"));
    VPDPage83 page;
    ASSERT_TRUE(run(page) && run(page));
    ASSERT_EQ(page.end() - page.begin(), 2);
    EXPECT_EQ(page.begin()[0].bIdentifierType, 3);
    EXPECT_EQ(page.begin()[1].bAssociation, 1);

    VolumeIdentification volume;
    ASSERT_TRUE(run(volume));
    EXPECT_EQ(bytesToHex(volume.identity()), "600102030405060708090A0B0C0D0E0FA1A2A3A4");

    answerWith(bytesFrom("00 83 00 1C  01 03 00 10 50 01"));
    EXPECT_FALSE(run(volume));
}

TEST_F(ScsiCommandTest, ModePagesAreSplitAndAnAnswerWithoutAnyFails)
{
    Sim::Bytes answer = bytesFrom("00 26 00 00 00 00 00 00  88 12");
    answer.resize(40);
    Sim::putBig(answer, 28, 2, 0x0A0A);
    answerWith(answer);

    ModeSense10 command;
    ASSERT_TRUE(run(command));
    EXPECT_EQ(command.getHeader().size(), 8U);
    EXPECT_THAT(command.pages(), ElementsAre(Pair(0x08, testing::SizeIs(20)), Pair(0x0A, testing::SizeIs(12))));

    // The short answer is an underrun, which by itself counts as a success.
    answerWith(bytesFrom("00 06"));
    Core::OperationReturn result;
    EXPECT_FALSE(executeAndReport(command, drive(), result));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(command.pages().empty());
}

TEST_F(ScsiCommandTest, ALunReportAsksForTheLengthFirstAndDistrustsItsHeader)
{
    answerWith(bytesFrom("00 00 00 10 00 00 00 00  01 00 00 40 00 00 00 00  02 00 00 40 00 00 00 00"));
    ReportLogicalLuns report;
    ASSERT_TRUE(run(report) && run(report));
    EXPECT_THAT(takeLengths(), ElementsAre(8, 24, 8, 24));
    ASSERT_EQ(report.end() - report.begin(), 2);
    EXPECT_EQ(bytesToHex(report.begin()[1]), "0200004000000000");

    EXPECT_FALSE(run(ReportLogicalLunsEx()));
    answerWith(bytesFrom("00 10 00 01 02"));
    EXPECT_FALSE(run(ReportPhysicalLunsType2()));
    EXPECT_THAT(takeLengths(), ElementsAre(8, 8));
}

TEST_F(ScsiCommandTest, TheSelfSizingBlockIsReadUntilItsSizeHolds)
{
    const auto stateSize = [&](std::function<std::size_t(std::size_t)> sizeAfter) {
        respond([sizeAfter](Sim::Request& request) {
            Sim::Bytes head = bytesFrom("00 00 00 01 A5 A5 5A 5A 00 00 00 00 01 02 03 04");
            Sim::putBig(head, 8, 4, sizeAfter(request.data.size()));
            return request.answer(head);
        });
    };

    ReadSOB command;
    stateSize([](std::size_t asked) { return asked == 1024 ? 4096 : 8192; });
    EXPECT_TRUE(run(command));
    EXPECT_THAT(takeLengths(), ElementsAre(1024, 4096, 8192));
    EXPECT_EQ(command.getBlock().le32(12), 0x01020304U);

    stateSize([](std::size_t asked) { return asked + 4; });
    EXPECT_FALSE(run(command));
    EXPECT_EQ(takeLengths().size(), 8U);

    for (const std::size_t size : {11, 0x1000000}) {
        stateSize([size](std::size_t) { return size; });
        EXPECT_FALSE(run(command));
        EXPECT_THAT(takeLengths(), ElementsAre(1024));
    }
}

TEST_F(ScsiCommandTest, TheAutoRevisionFollowsItsTag)
{
    const auto runWithTagAt = [&](std::size_t tag, ReadAutoRevNumber& command) {
        Sim::Bytes eeprom(260);
        eeprom[tag] = 's';
        eeprom[tag + 3] = 42;
        respond([eeprom, offset = 0](Sim::Request& request) mutable {
            if (request.direction == kOut)
                offset = request.data[3];
            return request.direction == kOut ? Sim::good()
                                             : request.answer(Sim::Bytes{0, 0, 0, eeprom[offset], eeprom[offset + 1],
                                                                         eeprom[offset + 2], eeprom[offset + 3], 0});
        });
        return run(command);
    };

    ReadAutoRevNumber command;
    EXPECT_TRUE(runWithTagAt(252, command));
    EXPECT_EQ(command.revision(), 42);
    EXPECT_EQ(sent().size(), 128U);
    EXPECT_FALSE(runWithTagAt(253, command));
}

TEST_F(ScsiCommandTest, VersionsAreNumberedForEachComponentType)
{
    answerWith(bytesFrom("00 00 00 00  10 00 01 00 31 2E 32 30  10 00 07 00 39 2E 39 39  10 00 01 00 31 2E 32 32"
                         "  10 00 03 00 56 32 2E 30  00 00 00 00 00 00 00 00  10 00 02 00 39 2E 39 39"));
    ReadEnclosureSubcomponentVersions command;
    ASSERT_TRUE(run(command));
    EXPECT_THAT(command.formatVersions(), ElementsAre("", "(1) 1.20, (2) 1.22", "", "(1) 2.0", "", "", ""));
}

TEST_F(ScsiCommandTest, ElementVersionsAreFoundThroughTheConfigurationPage)
{
    useRealFirmware();
    ReadEnclosureConfigurationDiagnosticPage configuration;
    ReadEnclosureSubcomponentVersions2 elements;
    ASSERT_TRUE(configuration.execute(processor()) && elements.execute(processor()));
    EXPECT_EQ(configuration.getProductRevision(), "3.10");

    ReadEnclosureSubcomponentVersions2::Versions expected;
    expected[3] = "(1) 1.20, (2) 1.22";
    expected[6] = expected[12] = "(1) 2.00";
    EXPECT_EQ(elements.formatVersions(configuration.reply()), expected);
}

TEST_F(ScsiCommandTest, CountsFromTheDeviceStopAtTheEndOfTheAnswer)
{
    answerWith(Sim::Bytes(0x10000, 0xFF));
    ReportHostAttributes hosts;
    ReportHostModes modes;
    SSP1ReportACL rights;
    ReadEnclosureSubcomponentVersions2 elements;
    ASSERT_TRUE(run(hosts) && run(modes) && run(rights) && run(elements));
    EXPECT_EQ(hosts.records().size(), 127U);
    EXPECT_THAT(modes.modes(), ElementsAre(Pair(0xFF, std::string(16, '\xFF'))));
    EXPECT_EQ(rights.records().size(), 64U);
    EXPECT_THAT(elements.formatVersions(elements.reply()), testing::Each(""));

    answerWith(bytesFrom("00 00 00 03"));
    ASSERT_TRUE(run(hosts) && run(modes));
    EXPECT_TRUE(hosts.records().empty() && modes.modes().empty());
}

TEST_F(ScsiCommandTest, TheGenerationOfAHostReportIsTheBigEndianWordAfterItsLength)
{
    answerWith(bytesFrom("00 00 00 04 01 02 03 04"));
    ReportHostAttributes hosts;
    ReportHostModes modes;
    ASSERT_TRUE(run(hosts) && run(modes));
    EXPECT_EQ(hosts.generation(), 0x01020304U);
    EXPECT_EQ(modes.generation(), 0x01020304U);
    EXPECT_TRUE(hosts.records().empty() && modes.modes().empty());
}

TEST_F(ScsiCommandTest, HostAttributesAreSentAfterBothKeys)
{
    MaintainHostAttributes command({{7, 9, {0xA1}, {0xB1}, {0xC1}, true}}, "new", 258);
    command.setManagementKey("old");
    ASSERT_TRUE(run(command));

    Sim::Bytes expected = bytesFrom("00000000 6F6C640000000000 6E65770000000000 00000000 00000102"
                                    " 0780000000000000 A100000000000000 B1");
    expected.resize(68);
    EXPECT_EQ(sent().back().sent, expected);
    EXPECT_THAT(takeCdbs(), ElementsAre("87 19 00 00 00 00 00 00 00 00 00 00 00 44 00 00"));
}

TEST_F(ScsiCommandTest, WritesSucceedAlthoughTheDeviceNeverBecomesReady)
{
    respond(
        [](Sim::Request& request) { return request.direction == kOut ? Sim::good() : Sim::failed(Sim::kNotReady); });

    EXPECT_TRUE(run(WriteChassisSerialNumber(std::array<std::uint8_t, kChassisSerialNumberSize>{})));
    EXPECT_EQ(takeCdbs().size(), 1U + 59);
    EXPECT_EQ(takeSleptMilliseconds(), 61U * 500);

    WriteSwitchConfiguration configuration(std::array<std::uint8_t, kSwitchConfigurationSize>{0, 0, 0x34, 0x12});
    for (int execution = 0; execution < 2; ++execution) {
        EXPECT_TRUE(run(configuration));
        EXPECT_EQ(Sim::getBig(sent().front().sent, 2, 2), 0x1234U);
        EXPECT_EQ(takeCdbs().size(), 1U + 120);
    }
}

} // namespace
