#include "commands/vendor/ses_download_command.h"
#include "sim/devices/firmware_download.h"
#include "tests/support/wire_fixture.h"

#include <numeric>

using testing::ElementsAre;

namespace {

using DownloadTest = WireTest;

Sim::Bytes imageOf(std::size_t size)
{
    Sim::Bytes image(size);
    std::iota(image.begin(), image.end(), 1);
    return image;
}

/// Records of 298 characters and a line end.
std::string recordsOf(int count)
{
    std::string text;
    while (count-- > 0)
        text += "S393" + std::string(294, 'F') + "\r\n";
    return text;
}

TEST_F(DownloadTest, AnImageArrivesInChunksAndIsActivatedWithoutData)
{
    useRealFirmware();
    const Sim::Bytes image = imageOf(10000);
    EXPECT_TRUE(FlashPhysicalDriveFirmware(14, image, 4096, 0).execute(drive()));
    EXPECT_TRUE(FlashPhysicalDriveFirmware(15, {}, 0, 0).execute(drive()));

    EXPECT_THAT(takeCdbs(), ElementsAre("3B 0E 00 00 00 00 00 10 00 00", "3B 0E 00 00 10 00 00 10 00 00",
                                        "3B 0E 00 00 20 00 00 07 10 00", "3B 0F 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(simulatedDrive().state<Sim::FirmwareDownload>().image, image);

    // Mode 7 cuts the same way; an image of whole chunks has no empty chunk after it.
    EXPECT_TRUE(FlashPhysicalDriveFirmware(7, image, 4096, 0).execute(drive()));
    EXPECT_TRUE(FlashPhysicalDriveFirmware(7, imageOf(8192), 4096, 0).execute(drive()));
    EXPECT_THAT(takeCdbs(), ElementsAre("3B 07 00 00 00 00 00 10 00 00", "3B 07 00 00 10 00 00 10 00 00",
                                        "3B 07 00 00 20 00 00 07 10 00", "3B 07 00 00 00 00 00 10 00 00",
                                        "3B 07 00 00 10 00 00 10 00 00"));
}

TEST_F(DownloadTest, AnAtaDownloadCountsInBlocks)
{
    useRealFirmware();
    const Sim::Bytes image = imageOf(2048);
    EXPECT_TRUE(FlashATAPhysicalDriveFirmware(image, 1024).execute(drive()));

    EXPECT_THAT(takeCdbs(), ElementsAre("85 0A 06 00 03 00 02 00 00 00 00 00 00 00 92 00",
                                        "85 0A 06 00 03 00 02 00 00 00 02 00 00 00 92 00"));
    EXPECT_EQ(simulatedDrive().state<Sim::FirmwareDownload>().image, image);
}

TEST_F(DownloadTest, ADownloadThatCannotBeCompletedIsNotBegun)
{
    const Sim::Bytes image = imageOf(1024);
    const Sim::Bytes huge(0x2100000);
    const std::string cutShort = recordsOf(50) + "S393FF";
    const std::string foreign = recordsOf(50) + ":0100";

    EXPECT_FALSE(FlashPhysicalDriveFirmware(7, image, 0, 0).execute(drive()));
    EXPECT_FALSE(FlashPhysicalDriveFirmware(7, {}, 512, 0).execute(drive()));
    EXPECT_FALSE(FlashPhysicalDriveFirmware(2, image, 512, 0).execute(drive()));
    EXPECT_FALSE(FlashPhysicalDriveFirmware(5, huge, 0, 0).execute(drive()));
    EXPECT_FALSE(FlashPhysicalDriveFirmware(7, huge, 0x10000, 0).execute(drive()));
    EXPECT_FALSE(FlashATAPhysicalDriveFirmware(image, 0).execute(drive()));
    EXPECT_FALSE(FlashATAPhysicalDriveFirmware(huge, 0x10000).execute(drive()));
    EXPECT_FALSE(FlashSESFirmware(6, image, 512, 0).execute(processor()));
    EXPECT_FALSE(FlashSESFirmware(0x107, Common::bytesOfText(cutShort), 0, 0).execute(processor()));
    EXPECT_FALSE(FlashSESFirmware(0x107, Common::bytesOfText(foreign), 0, 0).execute(processor()));
    EXPECT_TRUE(sent().empty());
}

TEST_F(DownloadTest, AChunkThatTheControllerRefusesEndsTheDownload)
{
    respond([chunk = 0](Sim::Request&) mutable {
        Sim::Outcome outcome = Sim::good();
        if (++chunk == 2)
            outcome.commandStatus = SCSIStatus::kInvalidCommand;
        return outcome;
    });
    const Sim::Bytes image = imageOf(10000);
    EXPECT_FALSE(FlashPhysicalDriveFirmware(7, image, 4096, 0).execute(drive()));
    EXPECT_EQ(sent().size(), 2U);
}

TEST_F(DownloadTest, AnEnclosureGetsAPauseAfterEachFullChunk)
{
    const Sim::Bytes image = imageOf(9000);
    EXPECT_TRUE(FlashSESFirmware(7, image, 4096, 0).execute(processor()));
    EXPECT_THAT(takeLengths(), ElementsAre(4096, 4096, 808));
    EXPECT_EQ(takeSleptMilliseconds(), 100U);
}

TEST_F(DownloadTest, RecordsAreBatchedWhole)
{
    const std::string text = recordsOf(100);
    EXPECT_TRUE(FlashSESFirmware(0x107, Common::bytesOfText(text), 0, 0).execute(processor()));
    EXPECT_THAT(takeCdbs(), ElementsAre("3B 07 00 00 00 00 00 2C 88 00", "3B 07 00 00 2C 88 00 2C 88 00",
                                        "3B 07 00 00 59 10 00 1C 20 00"));
    EXPECT_EQ(takeSleptMilliseconds(), 0U);
}

TEST_F(DownloadTest, AnEnclosureTransferIsRepeatedOnlySoOften)
{
    const Sim::Bytes image = imageOf(512);
    FlashSESFirmware command(5, image, 0, 0);

    failNext(3, Sim::failedWithStatus(SCSIStatus::kTaskSetFull));
    EXPECT_TRUE(command.execute(processor()));
    EXPECT_EQ(takeCdbs().size(), 4U);
    EXPECT_EQ(takeSleptMilliseconds(), 150U);

    failNext(11, Sim::failed({6, 0x29, 0, 0x01020304}));
    EXPECT_FALSE(command.execute(processor()));
    EXPECT_EQ(takeCdbs().size(), 11U);
    EXPECT_EQ(command.getSenseInformation(), 0x01020304U);
}

} // namespace
