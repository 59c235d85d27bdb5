#include "os/ioctl/zciss_records.h"
#include "sim/firmware/ata.h"
#include "sim/firmware/bmic.h"
#include "sim/firmware/nvme.h"
#include "sim/firmware/scsi.h"
#include "sim/firmware/smp.h"
#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

#include <cerrno>

using namespace Testing;
using testing::StartsWith;

namespace {

namespace Zciss = Core::SysMod::Zciss;
using Lun = std::array<std::uint8_t, 8>;

constexpr Lun kItself{};
constexpr Lun kFirstVolume{0, 0, 0, 0x40};
constexpr Lun kSataDrive{0, 0, 0, 0, 0, 0, 1, 1};

const Sim::Bytes kWriteBlock1{0x2A, 0, 0, 0, 0, 1, 0, 0, 1, 0};
const Sim::Bytes kReadBlock1{0x28, 0, 0, 0, 0, 1, 0, 0, 1, 0};

struct FirmwareFrame : SimulatedServerTest {
    struct Answer {
        int error;
        Zciss::Command command;
        Sim::Bytes data;
    };

    FirmwareFrame()
    {
        install(R"({"controllers": [{"slot": 4,
            "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048578048},
                       {"port": "1I", "box": 1, "bay": 2, "blocks": 1048578048, "interface": "SATA", "serial": "ABCD"}],
            "logicalDrives": [{"number": 1, "dataDrives": [0], "blocks": 256}]}]})");
    }

    Answer send(const Lun& lun, const Sim::Bytes& cdb, Zciss::Transfer transfer, Sim::Bytes data)
    {
        Zciss::Passthrough record{};
        record.command.lunAddress = lun;
        record.command.cdbLength = static_cast<std::uint8_t>(cdb.size());
        record.command.transfer = transfer;
        Sim::putBytes(record.command.cdb, 0, cdb);
        record.dataSize = static_cast<std::uint16_t>(data.size());

        const int fd = server().openNode("/dev/sg3", Platform::NodeAccess::ReadWrite).value;
        const int error = server().ioctlWithData(fd, Zciss::ZCISS_PASSTHRU, &record, 80, data).error;
        server().closeNode(fd);
        return {error, record.command, data};
    }

    Answer read(const Lun& lun, const Sim::Bytes& cdb, std::size_t length)
    {
        return send(lun, cdb, Zciss::Transfer::Read, Sim::Bytes(length));
    }

    Answer writeBlock1(std::uint8_t fill)
    {
        return send(kFirstVolume, kWriteBlock1, Zciss::Transfer::Write, Sim::Bytes(512, fill));
    }

    std::uint8_t block1() { return read(kFirstVolume, kReadBlock1, 512).data.back(); }
};

TEST_F(FirmwareFrame, WrongRequestsAreRejectedWithTheFittingSense)
{
    const struct {
        const char* what;
        Lun lun;
        Sim::Bytes cdb;
        std::size_t length;
        std::uint8_t asc;
    } cases[] = {
        {"unknown BMIC opcode", kItself, {0x26, 0, 0, 0, 0, 0, 0x01, 2, 0, 0}, 512, 0x20},
        {"BMIC write that carries data in", kItself, {0x27, 0, 0, 0, 0, 0, 0x11, 2, 0, 0}, 512, 0x24},
        {"block command to the controller", kItself, kReadBlock1, 512, 0x20},
        {"wrong direction", kFirstVolume, kWriteBlock1, 512, 0x24},
        {"wrong length", kFirstVolume, kReadBlock1, 1024, 0x24},
        {"short transfer", kItself, {0xC3, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}, 4, 0x24},
        {"past the end", kFirstVolume, {0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 512, 0x21},
        {"unknown page", kFirstVolume, {0x12, 1, 0x7F, 0, 96, 0}, 96, 0x24},
        {"no such volume", {1, 0, 0, 0x40}, kReadBlock1, 512, 0x25},
        {"ATA data in without T_DIR",
         kSataDrive,
         {0x85, 0x09, 0x26, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0},
         512,
         0x24},
        {"ATA data for a non-data protocol",
         kSataDrive,
         {0x85, 0x07, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0},
         512,
         0x24},
    };
    for (const auto& [what, lun, cdb, length, asc] : cases) {
        SCOPED_TRACE(what);
        const Zciss::Command command = read(lun, cdb, length).command;
        EXPECT_EQ(command.scsiStatus, 2);
        EXPECT_EQ(command.commandStatus, 1);
        EXPECT_EQ(command.sense[2], 5);
        EXPECT_EQ(command.sense[12], asc);
        EXPECT_EQ(commands().back().verdict, Sim::Verdict::Rejected);
    }
}

TEST_F(FirmwareFrame, AFailedCommandHasNoEffectAndTheLogSaysSo)
{
    fail(scsi(0x2A), nth(2));
    fail(scsi(0x2A), nth(3), Sim::undelivered(EIO));

    EXPECT_EQ(writeBlock1(0x11).command.scsiStatus, 0);
    EXPECT_EQ(writeBlock1(0x22).command.sense[2], 4);
    EXPECT_EQ(writeBlock1(0x33).error, EIO);
    EXPECT_EQ(block1(), 0x11);
    writeBlock1(0x44);
    EXPECT_EQ(block1(), 0x44);

    EXPECT_THAT(commands()[0].toLine(), StartsWith("1 write scsi 0x2A ok slot=4 "));
    EXPECT_THAT(commands()[1].toLine(), StartsWith("2 write scsi 0x2A failed "));
    EXPECT_THAT(commands()[3].toLine(), StartsWith("4 read scsi 0x28 ok "));
    EXPECT_EQ(commands(anyWrite()).at(1).sent, Sim::Bytes(512, 0x22));
}

TEST_F(FirmwareFrame, APatchChangesTheAnswerButNotTheDevice)
{
    patch(scsi(0x28), 511, {0x99, 0x99}, nextTimes(1));
    EXPECT_EQ(block1(), 0x99);
    EXPECT_EQ(block1(), 0);
}

TEST_F(FirmwareFrame, AGoodAtaAnswerIsACheckConditionWithTheRegisters)
{
    Sim::Bytes cdb{0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0};
    const Answer identity = read(kSataDrive, cdb, 512);
    EXPECT_EQ(identity.command.scsiStatus, 2);
    EXPECT_EQ(identity.command.sense[21], 0x50);
    EXPECT_EQ(std::string(&identity.data[20], &identity.data[24]), "BADC");
    EXPECT_THAT(commands().back().toLine(), StartsWith("1 read ata 0xEC ok "));

    cdb[14] = 0x01;
    EXPECT_EQ(read(kSataDrive, cdb, 512).command.sense[21], 0x51);
}

template <typename Request>
void expectNoRowIsShadowed()
{
    for (unsigned opcode = 0; opcode <= 0xFF; ++opcode) {
        const auto& rows = Sim::CommandTable<Request>::rows(opcode);
        for (auto one = rows.begin(); one != rows.end(); ++one) {
            for (auto other = one + 1; other != rows.end(); ++other) {
                EXPECT_FALSE(one->direction == other->direction && one->selects == other->selects &&
                             (one->targets & other->targets))
                    << "opcode 0x" << std::hex << opcode;
            }
        }
    }
}

TEST(CommandTables, NoTwoFamiliesClaimTheSameCommand)
{
    expectNoRowIsShadowed<Sim::BmicRequest>();
    expectNoRowIsShadowed<Sim::ScsiRequest>();
    expectNoRowIsShadowed<Sim::AtaRequest>();
    expectNoRowIsShadowed<Sim::NvmeRequest>();
    expectNoRowIsShadowed<Sim::SmpRequest>();
}

} // namespace
