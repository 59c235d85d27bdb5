#include "operations/flash/drive/deferred_update.h"
#include "operations/flash/drive/drive_firmware.h"
#include "operations/flash/drive/tarsel.h"
#include "operations/flash/module_firmware.h"
#include "schema/drive/tape_drive.h"
#include "sim/bmic/flash/state.h"
#include "tests/operations/flash/flash_fixture.h"

using namespace Testing;
using namespace testing;
using namespace Interface::Vocabulary;

namespace {

constexpr const char* kMode = ATTR_NAME_SCSI_WRITE_BUFFER_MODE;
constexpr const char* kTransferSize = ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE;
constexpr const char* kSubcommand = ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND;

constexpr unsigned kSas = 0;
constexpr unsigned kTape = 2;
constexpr unsigned kSata = 0x105;

struct DriveFlash : FlashTest {
    DriveFlash() { startOn("vxkv"); }

    void startOn(const std::string& driver)
    {
        start(R"({"controllers": [{"slot": 1, "maxPhysicalDrives": 512, "driver": ")" + driver + R"(", "drives": [
            {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200},
            {"number": 2, "kind": "tape", "bay": 3},
            {"number": 261, "port": "1I", "box": 1, "bay": 2, "blocks": 2099200, "interface": "SATA", "serial": "XYZ",
             "firmware": "AB12CD"}]}]})");
    }

    Core::OperationReturn flash(unsigned drive, const Arguments& arguments)
    {
        return perform(physicalDrive(drive), OPERATION_WRITE_FLASH_PHYSICAL_DRIVE, arguments);
    }

    const Common::Bytes image = imageOf(100000);
};

TEST_F(DriveFlash, ADeferredDownloadIsActivatedOnceItIsWhole)
{
    EXPECT_THAT(flash(kSas, inMemory(image, {{kMode, "239"}})), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("3B 0E 00 00 00 00 00 80 00 00", "3B 0E 00 00 80 00 00 80 00 00",
                                    "3B 0E 00 01 00 00 00 80 00 00", "3B 0E 00 01 80 00 00 06 A0 00",
                                    "3B 0F 00 00 00 00 00 00 00 00"));
    EXPECT_TRUE(downloadOf(kSas).image == image);
}

TEST_F(DriveFlash, ADownloadThatStopsEarlyIsNeverActivated)
{
    Sim::Outcome withUnderrun = Sim::failed(Sim::kCommandSequenceError);
    withUnderrun.commandStatus = 2;
    const std::tuple<const char*, Sim::Outcome, const char*> rows[] = {
        {"vxkv", Sim::failed(Sim::kCommandSequenceError), ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR},
        {"zciss", Sim::failed(Sim::kCommandSequenceError), ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR},
        {"vxkv", Sim::failed(Sim::kInvalidFieldInCdb), ATTR_VALUE_STATUS_FAILURE},
        {"zciss", withUnderrun, ATTR_VALUE_STATUS_FAILURE},
    };
    for (const auto& [driver, outcome, status] : rows) {
        startOn(driver);
        fail(scsi(0x3B), nth(3), outcome);
        EXPECT_THAT(flash(kSas, inMemory(image, {{kMode, "239"}})), HasStatus(status)) << driver;
        EXPECT_THAT(cdbs(), SizeIs(3));
    }
}

TEST_F(DriveFlash, ASataDriveTakesMicrocodeInBlocks)
{
    const auto blocks = imageOf(65536);
    EXPECT_THAT(flash(kSata, inMemory(blocks, {{kSubcommand, "239"}, {kMode, "5"}})), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("85 0A 06 00 0E 00 40 00 00 00 00 00 00 00 92 00",
                                    "85 0A 06 00 0E 00 40 00 00 00 40 00 00 00 92 00",
                                    "85 0A 06 00 0F 00 00 00 00 00 00 00 00 00 92 00"));
    EXPECT_TRUE(downloadOf(kSata).image == blocks);

    EXPECT_THAT(capability(physicalDrive(kSata), OPERATION_WRITE_FLASH_PHYSICAL_DRIVE)->Children(), SizeIs(5));
    EXPECT_THAT(capability(physicalDrive(kSas), OPERATION_WRITE_FLASH_PHYSICAL_DRIVE)->Children(), SizeIs(4));
}

TEST_F(DriveFlash, WhatCouldNotBeSentToItsEndIsNotBegun)
{
    constexpr std::size_t kMiB = 1 << 20;
    const std::tuple<std::size_t, Arguments, const char*> rows[] = {
        {0, {}, ATTR_NAME_BUFFER_SIZE},
        {512, {{kTransferSize, "0"}}, kTransferSize},
        {16 * kMiB, {{kMode, "5"}}, ATTR_NAME_BUFFER_SIZE},
        {16 * kMiB + 1, {}, ATTR_NAME_BUFFER_SIZE},
        {16 * kMiB, {{kTransferSize, std::to_string(16 * kMiB)}}, kTransferSize},
        {1000, {{kSubcommand, "7"}}, ATTR_NAME_BUFFER_SIZE},
        {1024, {{kSubcommand, "3"}, {kTransferSize, "1000"}}, kTransferSize},
        {32 * kMiB, {{kSubcommand, "7"}}, ATTR_NAME_BUFFER_SIZE},
        {32 * kMiB + 512, {{kSubcommand, "3"}}, ATTR_NAME_BUFFER_SIZE},
    };
    for (const auto& [size, arguments, culprit] : rows)
        EXPECT_THAT(flash(kSata, inMemory(image.data(), size, arguments)), IsInvalid(culprit)) << size;

    EXPECT_THAT(flash(kSas, {}), IsMissing(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(flash(kSas, {{kMode, "15"}}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(flash(kSas, inMemory(image, {{kMode, "6"}})), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(cdbs(), IsEmpty());
}

TEST_F(DriveFlash, EveryCommandToATapeDriveCarriesTheBufferId)
{
    for (const char* mode : {"4", "6", "239"})
        EXPECT_THAT(
            perform(device<Schema::TapeDrive>(), OPERATION_WRITE_FLASH_TAPE_DRIVE,
                    inMemory(image, {{kMode, mode}, {kTransferSize, "65536"}, {ATTR_NAME_SCSI_WRITE_BUFFER_ID, "2"}})),
            Succeeds());

    EXPECT_THAT(cdbs(), ElementsAre("3B 04 02 00 00 00 01 86 A0 00", "3B 06 02 00 00 00 01 00 00 00",
                                    "3B 06 02 01 00 00 00 86 A0 00", "3B 0E 02 00 00 00 01 00 00 00",
                                    "3B 0E 02 01 00 00 00 86 A0 00", "3B 0F 02 00 00 00 00 00 00 00"));
    EXPECT_TRUE(downloadOf(kTape).image == image);
}

TEST_F(DriveFlash, WithoutAnArrayControllerAboveNoControllerCommandIsSent)
{
    // A drive as a host bus adapter would present it: its own transport works, but no controller carries commands.
    const auto drive = std::make_shared<Schema::PhysicalDrive>(physicalDrive(kSata).ConcreteSCSIDevice::getDescriptor(),
                                                               kSata, Schema::DriveType::Unassigned);
    drive->SetAttribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA);
    const auto tape =
        std::make_shared<Schema::TapeDrive>(device<Schema::TapeDrive>().ConcreteSCSIDevice::getDescriptor(), kTape);
    Operations::WriteFlashPhysicalDrive driveFlash;
    Operations::WriteFlashTapeDrive tapeFlash;
    Operations::PhysicalDriveWriteDeferredUpdate stage;
    Operations::SenseDeferredUpdate sense;
    Operations::WriteFlashDriveQuillon carrierFlash;

    const Core::DeviceOperation* const driveOperations[] = {&driveFlash, &stage, &sense, &carrierFlash};
    for (const Core::DeviceOperation* operation : driveOperations)
        EXPECT_THAT(operation->availability(*drive), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE))
            << operation->name();
    EXPECT_THAT(tapeFlash.availability(*tape), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    EXPECT_THAT(stage.visit(*drive), IsMissing(ATTR_NAME_BUFFER_SIZE)) << "the arguments are checked first";
    Common::Bytes status(156);
    const std::pair<Core::DeviceOperation*, Arguments> runs[] = {
        {&stage, inMemory(image)}, {&carrierFlash, inMemory(image.data(), 4096)}, {&sense, inMemory(status)}};
    for (const auto& [operation, arguments] : runs) {
        for (const auto& argument : arguments)
            operation->addArgument(argument);
        EXPECT_THAT(operation->visit(*drive), HasStatus(ATTR_VALUE_STATUS_FAILURE)) << operation->name();
    }
    EXPECT_THAT(commands(), IsEmpty());
}

struct DeferredUpdate : DriveFlash {
    Core::OperationReturn stage(unsigned drive, const Arguments& arguments)
    {
        return perform(physicalDrive(drive), OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE, arguments);
    }

    Common::ByteView package(unsigned drive) { return simDevice(drive).state<Sim::DeferredUpdate>().package.bytes; }

    /// For each instruction, its tag and the first three bytes of its command.
    std::vector<std::string> instructions(unsigned drive)
    {
        std::vector<std::string> texts;
        const Common::ByteView bytes = package(drive);
        for (std::size_t at = 204; at < bytes.le32(36); at += 40)
            texts.push_back(bytes.text(at, 1) + bytesToHex(bytes.sub(at + 24, 3).span()));
        return texts;
    }
};

TEST_F(DeferredUpdate, ThePackageIsStagedQueuedAndReportedBack)
{
    EXPECT_THAT(stage(kSata, inMemory(image)), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("27 00 05 04 01 00 36 80 00 01", "27 00 05 04 02 00 36 80 00 01",
                                    "27 00 05 04 03 00 36 80 00 01", "27 00 05 04 04 00 36 80 00 01",
                                    "27 00 05 00 00 00 37 00 04 01"));
    EXPECT_TRUE(simDevice(kSata).state<Sim::DeferredUpdate>().queued);

    const Common::ByteView bytes = package(kSata);
    EXPECT_EQ(bytes.le32(28), 432U);
    EXPECT_EQ(bytes.le32(36), 524U);
    EXPECT_EQ(bytesToHex(bytes.sub(284, 40).span()), "533C0000"
                                                     "04000000"
                                                     "00800000"
                                                     "00800000"
                                                     "00000000"
                                                     "0000000A"
                                                     "3B070000800000800000"
                                                     "000000000000");
    EXPECT_TRUE(std::ranges::equal(bytes.sub(524, 100000).span(), image));
    EXPECT_TRUE(bytes.sub(100524).isAll(0));
    EXPECT_EQ(bytes.le32(96), 4U);
    EXPECT_EQ(bytes.rawText(100, 44), "KYTEAPI 8.4.13.0                AB12AB120102");
    EXPECT_EQ(bytes.rawText(168, 24), "AB12             XYZ" + std::string(4, '\0'));

    Common::Bytes status(156);
    EXPECT_THAT(perform(physicalDrive(kSata), OPERATION_SENSE_DEFERRED_UPDATE_STATUS, inMemory(status.data(), 155)),
                IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(perform(physicalDrive(kSata), OPERATION_SENSE_DEFERRED_UPDATE_STATUS, inMemory(nullptr, 156)),
                IsInvalid(ATTR_NAME_BUFFER_ADDRESS));
    controller().setBufferSize(0x27, 512);
    status.push_back(0xA5); // Must stay as it is.
    EXPECT_THAT(perform(physicalDrive(kSata), OPERATION_SENSE_DEFERRED_UPDATE_STATUS, inMemory(status.data(), 156)),
                Succeeds());
    EXPECT_THAT(cdbs(bmic(0x27)), ElementsAre("26 00 05 00 00 00 27 02 00 01"));
    EXPECT_EQ(status.back(), 0xA5);
    status.pop_back();
    EXPECT_EQ(Common::ByteView(status).rawText(), package(kSata).rawText(48, 156));
    EXPECT_THAT(Operations::PhysicalDriveWriteDeferredUpdate::logDeferredUpdateStatus(physicalDrive(kSata)),
                Succeeds());

    EXPECT_THAT(Tarsel::describePackage(status), AllOf(StartsWith("Tarsel Header:\nN/A\n"), Not(HasSubstr("Instr"))));
    EXPECT_THAT(Tarsel::describePackage(package(kSata).sub(0, 450)),
                AllOf(HasSubstr("CTRL Instruction (6/8):\n"), EndsWith("\n<TRUNCATED>")));
}

TEST_F(DeferredUpdate, TheInstructionsFollowHowTheDriveActivates)
{
    constexpr std::uint8_t kSpc3 = 0x05; // Without extended inquiry data.
    const std::tuple<const char*, unsigned, std::uint8_t, std::vector<std::string>> rows[] = {
        {"7", 1, 0x06, {"S3B0700"}},
        {"7", 2, 0x06, {"S3B0700", "C020000"}},
        {"5", 0, 0x06, {"S3B0500", "C011027", "C020000"}},
        {"7", 0, kSpc3, {"S3B0700"}},
        {"239", 0, 0x06, {"S3B0E00", "S3B0F00"}},
    };
    for (auto [mode, activation, version, expected] : rows) {
        patch(scsi(0x12), 2, {version}, nth(1));
        downloadOf(kSas).activation = activation;
        EXPECT_THAT(stage(kSas, inMemory(image.data(), 1000, {{kMode, mode}})), Succeeds());

        expected.insert(expected.begin(), "S030000");
        expected.insert(expected.end(), {"C01D007", "S1B0000", "S000000"});
        EXPECT_EQ(instructions(kSas), expected) << mode << " " << activation;
    }
}

TEST_F(DeferredUpdate, OnlyAWholePackageIsQueued)
{
    // In mode 5 a SATA drive has five instructions.
    const auto oneByteTooMany = imageOf(255 * 32768 - 204 - 5 * 40 + 1);
    EXPECT_THAT(stage(kSata, inMemory(oneByteTooMany, {{kMode, "5"}})), IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(stage(kSata, inMemory(oneByteTooMany, {{kTransferSize, "1"}})), IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(stage(kSata, inMemory(image, {{kTransferSize, "0"}})), IsInvalid(kTransferSize));
    EXPECT_THAT(stage(kSata, inMemory(image.data(), 0)), IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(stage(kSata, inMemory(nullptr, 9)), IsInvalid(ATTR_NAME_BUFFER_ADDRESS));

    fail(bmic(0x36), nth(2));
    EXPECT_THAT(stage(kSata, inMemory(image)), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(0x36, 0x36));
}

TEST_F(DeferredUpdate, TheControllerMustBeAbleToReachTheDrive)
{
    const std::pair<std::string, const char*> rows[] = {
        {R"("deferredUpdateVersion": "")", ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE},
        {R"("deferredUpdateVersion": "0101")", ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF},
        {R"("hbaMode": true)", ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA},
        {R"("mixedMode": true)", ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA},
    };
    for (const auto& [setting, reason] : rows) {
        start(R"({"controllers": [{"slot": 1, )" + setting +
              R"(, "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "interface": "SATA"}]}]})");
        EXPECT_THAT(availability(physicalDrive(), OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE), IsRefused(reason))
            << setting;
    }
}

TEST(PackageListing, ShowsTheNumbersOfARowFromRightToLeft)
{
    EXPECT_EQ(Tarsel::dumpBytes(Common::bytesOfText("0123456789abcdefA\n")),
              "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 |    | 0123456789ABCDEF\n"
              "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | -- | ----------------\n"
              "66 65 64 63 62 61 39 38 37 36 35 34 33 32 31 30 | 00 | 0123456789abcdef\n"
              "                                          0A 41 | 10 | A.              \n");
}

} // namespace
