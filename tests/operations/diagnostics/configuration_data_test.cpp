// The configuration that a controller keeps on its drives.
#include "commands/payloads/controller_identity.h"
#include "common/hex.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint64_t kLastBlockOfRead10 = 0xFFFFFFFF;

/// Drives 0 and 1 mirror each other; drive 1 is so large that its area straddles the last block that READ(10)
/// reaches. Drive 2 holds a RAID 0 drive in an area of 9 blocks. Drive 3 is free, with an area too short to hold a
/// creation identifier, and drive 4 has none. Drive 5 is free, and its area holds no configuration.
struct ConfigurationData : LibraryTest {
    void startWith(const std::string& controllerKeys = "")
    {
        start(R"({"controllers": [{"slot": 1, )" + controllerKeys + R"( "serial": "CTRL-SERIAL-0042", "drives": [
            {"port": "1I", "box": 1, "bay": 1, "blocks": 9000000, "reservedBlocks": 16},
            {"port": "1I", "box": 1, "bay": 2, "blocks": )" +
              std::to_string(kLastBlockOfRead10 + 1 + 8) + R"(,
             "reservedBlocks": 16},
            {"port": "1I", "box": 1, "bay": 3, "blocks": 9000000, "reservedBlocks": 9},
            {"port": "1I", "box": 1, "bay": 4, "blocks": 9000000, "reservedBlocks": 8},
            {"port": "1I", "box": 1, "bay": 5, "blocks": 9000000, "reservedBlocks": 0},
            {"port": "1I", "box": 1, "bay": 6, "blocks": 9000000, "reservedBlocks": 16}],
          "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 512},
                            {"number": 2, "raid": "0", "dataDrives": [2], "sizeMiB": 512}]}]})");
        static_cast<void>(availability(controller(), OPERATION_READ_CONFIGURATION_DATA)); // Enables it.
        // The checksum covers the drive's own record, which these short areas do not hold.
        patch(scsi(kRead10), 4, {0, 0, 0, 0});
        patch(scsi(kRead16), 4, {0, 0, 0, 0});
        clearCommands();
    }

    Core::OperationReturn read() { return perform(controller(), OPERATION_READ_CONFIGURATION_DATA); }

    std::vector<std::uint8_t> readsOf(unsigned drive)
    {
        std::vector<std::uint8_t> opcodes;
        for (const auto& command : commands({.protocol = Sim::Protocol::Scsi, .unit = drive})) {
            if (command.opcode == kRead10 || command.opcode == kRead16)
                opcodes.push_back(command.opcode);
        }
        return opcodes;
    }
};

TEST_F(ConfigurationData, DrivesWithTheSameConfigurationShareOneReport)
{
    startWith();
    const auto result = read();
    ASSERT_THAT(result, Succeeds());

    EXPECT_THAT(readsOf(0), ElementsAre(kRead10, kRead10));
    EXPECT_THAT(readsOf(1), ElementsAre(kRead10, kRead16));
    EXPECT_EQ(readsOf(2).size(), 9U);
    EXPECT_THAT(readsOf(3), IsEmpty());
    EXPECT_THAT(readsOf(4), IsEmpty());
    EXPECT_THAT(readsOf(5), ElementsAre(kRead10)); // The first read shows no signature.

    const Report report(result);
    ASSERT_EQ(report.childCount(), 3U);
    const Report created = report.child(0);
    EXPECT_EQ(created(ATTR_NAME_NAME), "CREATED_BY_DATA");
    EXPECT_THAT(created.each(ATTR_NAME_NAME),
                ElementsAre("DeviceNumber 0 controller creation ID", "DeviceNumber 1 controller creation ID",
                            "DeviceNumber 2 controller creation ID"));
    EXPECT_EQ(created.child(1)(ATTR_NAME_VALUE), "CTRL-SERIAL-0042");

    // The shorter area is the start of the longer one, so it comes first.
    const Report shorter = report.child(1);
    const Report mirrored = report.child(2);
    EXPECT_EQ(shorter["wDeviceNumber"](ATTR_NAME_VALUE), "0x0002");
    EXPECT_EQ(mirrored["wDeviceNumber"](ATTR_NAME_VALUE), "0x0000 0x0001");
    EXPECT_EQ(mirrored["wDeviceNumber"](ATTR_NAME_SIZE), "4");
    EXPECT_THAT(mirrored["wDeviceNumber"].each(ATTR_NAME_VALUE), ElementsAre("0", "1"));
    EXPECT_EQ(mirrored["sRISSignature"](ATTR_NAME_VALUE), "VXKV_RIS");
    EXPECT_EQ(mirrored["bBuffer"](ATTR_NAME_SIZE), "8192");
    EXPECT_EQ(shorter["bBuffer"](ATTR_NAME_SIZE), "4608");
    EXPECT_EQ(mirrored["bBuffer"](ATTR_NAME_VALUE).substr(0, 59),
              "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x56 0x58 0x4B 0x56");
}

TEST_F(ConfigurationData, ADriveThatCannotBeIdentifiedHasAnEmptyConfiguration)
{
    startWith();
    fail(bmicForDrive(0x15, 2));
    fail({.protocol = Sim::Protocol::Scsi, .opcode = kRead10, .unit = 0u}, nth(2));
    const Report report(read());

    ASSERT_EQ(report.childCount(), 3U);
    EXPECT_THAT(report.child(0).each(ATTR_NAME_NAME), ElementsAre("DeviceNumber 1 controller creation ID"));
    EXPECT_EQ(report.child(1)["wDeviceNumber"](ATTR_NAME_VALUE), "0x0002");
    EXPECT_EQ(report.child(1)["bBuffer"](ATTR_NAME_SIZE), "0");
    EXPECT_FALSE(report.child(1)["sRISSignature"].exists());
    EXPECT_EQ(report.child(2)["wDeviceNumber"](ATTR_NAME_VALUE), "0x0001");
}

TEST_F(ConfigurationData, ADriveOfNativeFourKilobyteSectorsHasAnEmptyConfiguration)
{
    // A controller that cannot use such a drive gives it a type of its own; here its firmware lists it as present.
    start(R"({"controllers": [{"slot": 1, "maxPhysicalDrives": 128, "features": {"nativeBlocks4K": false}, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 9000000, "reservedBlocks": 16},
        {"port": "1I", "box": 1, "bay": 2, "blocks": 1125000, "blockSize": 4096, "reservedBlocks": 16}],
      "logicalDrives": [{"number": 1, "raid": "0", "dataDrives": [0], "sizeMiB": 512}]}]})");
    static_cast<void>(availability(controller(), OPERATION_READ_CONFIGURATION_DATA)); // Enables it.
    patch(scsi(kRead10), 4, {0, 0, 0, 0});
    patch(bmic(0x11), offsetof(IDENTIFY_CONTROLLER, pbBigDrivePresentMap), {0x03});
    clearCommands();
    const Report report(read());

    ASSERT_EQ(report.childCount(), 3U);
    EXPECT_THAT(report.child(0).each(ATTR_NAME_NAME), ElementsAre("DeviceNumber 0 controller creation ID"));
    EXPECT_EQ(report.child(1)["wDeviceNumber"](ATTR_NAME_VALUE), "0x0001");
    EXPECT_EQ(report.child(1)["bBuffer"](ATTR_NAME_SIZE), "0");
    EXPECT_EQ(report.child(2)["wDeviceNumber"](ATTR_NAME_VALUE), "0x0000");
    EXPECT_THAT(readsOf(1), IsEmpty());
}

TEST_F(ConfigurationData, NeedsDrivesAndAFamilyThatKeepsThem)
{
    startWith(R"("model": "NESKOR",)");
    EXPECT_THAT(availability(controller(), OPERATION_READ_CONFIGURATION_DATA),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    start(R"({"controllers": [{"slot": 1}]})");
    EXPECT_THAT(availability(controller(), OPERATION_READ_CONFIGURATION_DATA),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO));

    startWith();
    fail(bmic(0x11));
    const auto result = read();
    EXPECT_THAT(result, HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(result.HasAttribute(ATTR_NAME_DIAGNOSTIC_DATA));
}

} // namespace
