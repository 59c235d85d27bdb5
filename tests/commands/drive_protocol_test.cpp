#include "commands/ata/ata_commands.h"
#include "commands/command_mod.h"
#include "commands/csmi_commands.h"
#include "commands/logical_io_command.h"
#include "commands/nvme_commands.h"
#include "commands/scsi/unit_commands.h"
#include "commands/vendor/lun_reports.h"
#include "common/debug_log.h"
#include "common/streams/output_stream.h"
#include "os/discovery/logical_devices.h"
#include "sim/devices/sanitize.h"
#include "tests/support/wire_fixture.h"

using testing::ElementsAre;

namespace {

class DriveProtocolTest : public WireTest {
protected:
    DriveProtocolTest() { useRealFirmware(); }

    Sim::Sanitize& sanitize() { return simulatedDrive().state<Sim::Sanitize>(); }

    void expectCdb(ATACommand&& command, const std::string& cdb)
    {
        sanitize() = {};
        EXPECT_TRUE(command.execute(drive())) << cdb;
        EXPECT_THAT(takeCdbs(), ElementsAre(cdb));
    }
};

TEST_F(DriveProtocolTest, AtaCommandsCarryTheirKeysAndFlags)
{
    std::array<std::uint8_t, 512> log{};
    expectCdb(ATAIdentify(), "85 09 2E 00 00 00 01 00 00 00 00 00 00 00 EC 00");
    expectCdb(ATAReadLogExt(0, 0, 1, log), "85 09 2E 00 00 00 01 00 00 00 00 00 00 00 2F 00");
    expectCdb(ATASanitizeOverwrite(false), "85 07 26 00 14 00 01 00 00 57 00 4F 00 00 B4 00");
    expectCdb(ATASanitizeOverwrite(true), "85 07 26 00 14 00 11 00 00 57 00 4F 00 00 B4 00");
    expectCdb(ATASanitizeCryptoScramble(true), "85 07 26 00 11 00 10 43 70 00 79 00 72 00 B4 00");
    expectCdb(ATASanitizeBlockErase(true), "85 07 26 00 12 00 10 42 72 00 45 00 6B 00 B4 00");
    expectCdb(ATAClearFailedSanitize(), "85 07 26 00 00 00 01 00 00 00 00 00 00 00 B4 00");

    // The simulated drive keeps no such log, which does not matter here.
    (void)ATAReadLogExt(0x30, 1, 0, log).execute(drive());
    EXPECT_THAT(takeCdbs(), ElementsAre("85 09 2E 00 00 00 01 00 30 00 01 00 00 00 2F 00"));
}

TEST_F(DriveProtocolTest, AtaIdentifyPutsItsTextsInReadingOrder)
{
    ATAIdentify identify;
    ASSERT_TRUE(identify.execute(drive()));
    EXPECT_THAT(identify.reply().text(20, 20), testing::HasSubstr("SERIAL12"));
    EXPECT_THAT(identify.reply().text(54, 40), testing::HasSubstr("MODEL345"));
}

TEST_F(DriveProtocolTest, BothCommandSetsReportTheProgressOfASanitize)
{
    ASSERT_TRUE(SCSISanitize(SCSISanitize::kOverwrite, false).execute(drive()));
    sanitize().progress = 0xC001;

    SCSIRequestSense sense(32);
    ASSERT_TRUE(sense.execute(drive()));
    EXPECT_EQ(SenseData(sense.reply()).keySpecific(), 0xC001);

    ATAGetSanitizeStatus status;
    ASSERT_TRUE(status.execute(drive()));
    EXPECT_EQ(status.getReturnedCount(), 0x4000);
    EXPECT_EQ(status.getReturnedLbaLow(), 0xC001);

    sanitize().phase = Sim::Sanitize::Phase::Failed;
    EXPECT_FALSE(status.execute(drive()));
    EXPECT_TRUE(status.hasError() && status.isAborted());
}

TEST_F(DriveProtocolTest, NvmeCommandsSelectTheirStructures)
{
    ConcreteNVMEDevice device(nvmeDescriptor());
    NVMEIdentifyController identify;
    ASSERT_TRUE(identify.execute(device));
    EXPECT_THAT(identify.reply().text(4, 20), testing::HasSubstr("NVME6789"));

    NVMEGetLogPage health;
    ASSERT_TRUE(health.execute(device));
    EXPECT_EQ(health.getRequest().command.cdw10, 0x007F0002U);
    EXPECT_FALSE(health.reply().isAll(0x55));
}

TEST_F(DriveProtocolTest, PausingAndResumingAreDifferentRequestsOfTheDriver)
{
    ConcreteCSMIDevice device(csmiDriveDescriptor());
    clearCommands();
    EXPECT_TRUE(CSMIPauseResumeActivity(true).execute(device));
    EXPECT_TRUE(CSMIPauseResumeActivity(false).execute(device));
    EXPECT_THAT(opcodes(), ElementsAre(0x31, 0x32));
}

TEST_F(DriveProtocolTest, AScanTravelsAsAMessage)
{
    EXPECT_TRUE(CISSScan().execute(controller()));
    ASSERT_EQ(sent().size(), 1U);
    EXPECT_EQ(sent().front().protocol, Sim::Protocol::CissMessage);
}

TEST_F(DriveProtocolTest, BlocksWrittenToALogicalDriveAreReadBack)
{
    Sim::LogicalDrive volume;
    volume.dataDrives = {simulatedDrive().number};
    volume.blocks = volume.blocksPerDrive = 4096;
    simController().addLogicalDrive(volume);
    ConcreteLogicalIODevice device(Core::SysMod::DiscoverLogicalDevices(controllerDescriptor()).local.at(0));

    using Access = LogicalIOCommand::Access;
    Sim::Bytes written(1024, 0xA5), read(1024);
    EXPECT_TRUE(LogicalIOCommand(Access::Write, written, 7, 512).execute(device));
    EXPECT_TRUE(LogicalIOCommand(Access::Read, read, 7, 512).execute(device));
    EXPECT_EQ(read, written);
    EXPECT_FALSE(LogicalIOCommand(Access::Read, read, 4096, 512).execute(device));
}

TEST_F(DriveProtocolTest, SendsAreTimedOnlyWhileProfiling)
{
    const auto log = std::make_shared<Common::OutputStreamToBuffer>();
    Common::DebugLog::addSink(Common::DebugLog::kDefaultMask, log);
    EXPECT_TRUE(SCSIRequestSense(32).execute(drive()));
    EXPECT_THAT(log->getBuffer(), testing::Not(testing::HasSubstr("took")));

    Interface::CommandMod::m_enableProfiling = true;
    fail(Testing::anyCommand());
    EXPECT_FALSE(SCSIRequestSense(32).execute(drive()));
    EXPECT_THAT(log->getBuffer(), testing::ContainsRegex("SCSI Command 0x03 took [0-9]+\\.[0-9]{6} seconds"));

    Interface::CommandMod::m_enableProfiling = false;
    Common::DebugLog::clearSinks();
}

} // namespace
