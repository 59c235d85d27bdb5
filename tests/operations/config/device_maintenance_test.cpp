// Identification lights, drive statistics, enclosure processors and tape drives.
#include "commands/payloads/monitoring.h"
#include "commands/payloads/physical_drive.h"
#include "core/operation_registry.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "tests/operations/config/volumes_fixture.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::uint8_t kSetMaintenance = 0x16;
constexpr std::uint8_t kSenseMaintenance = 0x17;
constexpr std::size_t kOffsetMember = offsetof(MAINTENANCE_OPERATION, wOffsetToExtendedMaintenanceFlags);

struct Blink : LibraryTest {
    /// Drives 0 to 2 carry a RAID 5 and a RAID 0 drive, with spare 3. Drive 4 is on the second port.
    void startWith(const std::string& controllerKeys = "")
    {
        start(R"({"controllers": [{"slot": 1, )" + controllerKeys + R"( "drives": [
            {"port": "1I", "box": 1, "bay": 1, "blocks": 9000000}, {"port": "1I", "box": 1, "bay": 2, "blocks": 9000000},
            {"port": "1I", "box": 1, "bay": 3, "blocks": 9000000}, {"port": "1I", "box": 1, "bay": 4, "blocks": 9000000},
            {"port": "2I", "box": 1, "bay": 1, "blocks": 9000000}],
          "logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [3], "sizeMiB": 512},
                            {"number": 2, "raid": "0", "dataDrives": [0, 1, 2]}]}]})");
    }

    Core::OperationReturn blink(Core::Device& target, const char* seconds, bool concatenate = false)
    {
        clearCommands();
        return perform(target, OPERATION_WRITE_DEVICE_BLINK,
                       {{ATTR_NAME_BLINK_INTERVAL, seconds},
                        {ATTR_NAME_CONCATENATE, Core::flagValue(ATTR_NAME_CONCATENATE, concatenate)}});
    }

    /// The flags that were sent for the five drives, as digits.
    std::string sentFlags(std::optional<std::size_t> offset = {})
    {
        const Sim::CommandRecord set = commands(bmic(kSetMaintenance)).at(0);
        const std::size_t first = offset.value_or(Sim::getLittle(set.sent, kOffsetMember, 2));
        std::string digits;
        for (std::size_t drive = 0; drive < 5; ++drive)
            digits += std::to_string(set.sent.at(first + drive));
        return digits;
    }

    Core::OperationReturn lights() { return perform(controller(), OPERATION_READ_DEVICE_LED_INFO); }
};

TEST_F(Blink, LightsTheDrivesBehindEachKindOfDevice)
{
    startWith();
    const std::pair<Core::Device*, const char*> kCases[] = {
        {&controller(), "11111"},
        {&logicalDrive(0), "11110"},
        {&logicalDrive(1), "11100"},
        {&physicalDrive(4), "00001"},
        {&device<Schema::DriveCage>(1), "00001"},
        {&device<Schema::StorageEnclosure>(0), "11110"},
        {&array(), "11110"},
    };
    for (const auto& [target, flags] : kCases) {
        ASSERT_THAT(blink(*target, "30"), Succeeds());
        EXPECT_EQ(sentFlags(), flags) << target->GetType();
    }
    EXPECT_THAT(lights(),
                AllOf(Has(ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "301"), Has(ATTR_NAME_IDENTIFY_ELAPSED_DURATION, "0"),
                      Has(ATTR_NAME_NUM_DEVICES_IDENTIFYING, "4")));
}

TEST_F(Blink, ConcatenationLeavesOtherFlagsAlone)
{
    startWith(R"("blink": {"duration": 51, "elapsed": 7, "flags": {"0": 3, "1": 4}},)");

    ASSERT_THAT(blink(physicalDrive(0), "0", true), Succeeds());
    EXPECT_EQ(sentFlags(), "24000");
    EXPECT_THAT(lights(),
                AllOf(Has(ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "51"), Has(ATTR_NAME_IDENTIFY_ELAPSED_DURATION, "7"),
                      Has(ATTR_NAME_NUM_DEVICES_IDENTIFYING, "2")));

    ASSERT_THAT(blink(physicalDrive(1), "60", true), Succeeds());
    EXPECT_EQ(sentFlags(), "25000");
    EXPECT_THAT(lights(), Has(ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "601"));
}

TEST_F(Blink, WritesOnlyFlagsThatLieWithinTheAnswer)
{
    const auto placeFlagsAt = [&](unsigned offset) {
        clearFaults();
        patch(bmic(kSenseMaintenance), kOffsetMember, {std::uint8_t(offset), std::uint8_t(offset >> 8)});
    };
    startWith();
    for (const unsigned offset : {0, 0xFFF0}) {
        placeFlagsAt(offset);
        EXPECT_THAT(blink(array(), "1"), HasStatus(ATTR_VALUE_STATUS_FAILURE));
        EXPECT_THAT(lights(), HasStatus(ATTR_VALUE_STATUS_FAILURE));
        EXPECT_THAT(commands(anyWrite()), IsEmpty());
    }

    startWith(R"("maxPhysicalDrives": 128,)");
    placeFlagsAt(384);
    ASSERT_THAT(blink(array(), "1"), Succeeds());
    EXPECT_EQ(sentFlags(8), "11110");
    EXPECT_EQ(sentFlags(384), "11110");
    placeFlagsAt(385);
    EXPECT_THAT(blink(array(), "1"), HasStatus(ATTR_VALUE_STATUS_FAILURE));
}

TEST_F(Blink, LeavesTheDrivesOfAnHbaPortToTheHost)
{
    startWith(R"("mixedMode": true, "ports": [{"name": "1I"}, {"name": "2I", "mode": 1, "pendingMode": 1}],)");
    ASSERT_THAT(blink(controller(), "1"), Succeeds());
    EXPECT_EQ(sentFlags(), "11110");
    EXPECT_THAT(blink(physicalDrive(4), "1"), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE));
    EXPECT_THAT(blink(device<Schema::DriveCage>(), "1"), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

struct DriveStatistics : LibraryTest {
    DriveStatistics()
    {
        start(machineWithDrives(2));
        EXPECT_THAT(availability(physicalDrive(1), OPERATION_WRITE_MODIFY_RIS), IsAvailable());
    }

    Core::OperationReturn modify(const char* option)
    {
        clearCommands();
        return perform(physicalDrive(1), OPERATION_WRITE_MODIFY_RIS, {{ATTR_NAME_MODIFY_RIS_OPTIONS, option}});
    }

    /// Each command as its opcode, drive, period and selector.
    std::vector<std::uint32_t> sequence()
    {
        std::vector<std::uint32_t> sent;
        for (const Sim::CommandRecord& command : commands())
            sent.push_back(std::uint32_t{command.opcode} << 24 | Sim::getBig(command.cdb, 2, 3));
        return sent;
    }
};

TEST_F(DriveStatistics, ThePredictiveFailureIsStoredInBothPeriods)
{
    ASSERT_THAT(modify(ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL), Succeeds());
    EXPECT_THAT(sequence(), ElementsAre(0xA0010002, 0xA0010002, 0xF3010008, 0xA0010008, 0xA0010102, 0xA0010102,
                                        0xF3010108, 0xA0010108));
    EXPECT_EQ(commands(bmic(0xF3)).at(1).payload<SENSE_MNP_STATISTICS>().dwPredictiveFailureErrors, 1U);

    fail(bmic(0xF3));
    EXPECT_THAT(modify(ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(sequence(), ElementsAre(0xA0010002, 0xA0010002, 0xF3010008, 0xA0010008));
    EXPECT_EQ(commands(bmic(0xF3)).at(0).payload<SENSE_MNP_STATISTICS>().dwPredictiveFailureErrors, 0U);
}

TEST_F(DriveStatistics, AreErasedOrReset)
{
    EXPECT_THAT(modify(ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA), Succeeds());
    EXPECT_THAT(sequence(), ElementsAre(0xA0010010));
    EXPECT_THAT(modify(ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS), Succeeds());
    EXPECT_THAT(sequence(), ElementsAre(0xA0010084));
    const Sim::Bytes text = commands().at(0).sent;
    ASSERT_EQ(text.size(), 512U);
    EXPECT_TRUE(std::all_of(text.begin(), text.begin() + 80, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; }));
    EXPECT_EQ(text[79], ' ');
    EXPECT_TRUE(std::all_of(text.begin() + 80, text.end(), [](std::uint8_t c) { return c == 0; }));
    EXPECT_THAT(modify("reset"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(sequence(), IsEmpty());
}

struct EnclosureProcessor : LibraryTest {
    Schema::SEP& startWith(const std::string& keys)
    {
        start(R"({"controllers": [{"slot": 1, "drives": [{"port": "1E", "box": 1, "bay": 1, "blocks": 9000000},
                  {"kind": "sep", "port": "1E", "box": 1, )" +
              keys + "}]}]}");
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE})
            EnableOperationForDeviceType(type, OPERATION_DISCOVER_SEPS);
        reenumerate();
        return device<Schema::SEP>();
    }
};

TEST_F(EnclosureProcessor, SavesAConfigurationMode)
{
    Schema::SEP& processor =
        startWith(R"("model": "VIRMOTH", "firmware": "2.00", "configurationMode": {"current": 5})");
    const auto set = [&](const char* mode) {
        return perform(processor, OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE, {{ATTR_NAME_CONFIGURATION_MODE, mode}});
    };
    EXPECT_THAT(availability(processor, OPERATION_READ_SEP_ZONING),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
    EXPECT_THAT(set("8"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    ASSERT_THAT(set(ATTR_VALUE_CONFIGURATION_MODE_7), Succeeds());
    EXPECT_THAT(commands(anyWrite()).at(0).cdb, ElementsAre(0x27, 0, 7, 0, 0, 0, 0x10, 0, 0, 0));

    ASSERT_THAT(perform(processor, OPERATION_READ_SEP_CONFIGURATION_MODE), Succeeds());
    EXPECT_THAT(processor, Has(ATTR_NAME_CURRENT_CONFIGURATION_MODE, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_5));
    EXPECT_EQ(capability(processor, OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE)
                  ->Children()
                  .front()
                  ->currentInstance()
                  ->value(),
              ATTR_VALUE_CONFIGURATION_MODE_7);

    patch(scsi(0x26), 0, {9, 1});
    ASSERT_THAT(perform(processor, OPERATION_READ_SEP_CONFIGURATION_MODE), Succeeds());
    EXPECT_THAT(processor, AllOf(Has(ATTR_NAME_NVRAM_CONFIGURATION_MODE, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_7),
                                 Has(ATTR_NAME_CURRENT_CONFIGURATION_MODE, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1)));
}

TEST_F(EnclosureProcessor, ShowsOnlyTheZoningThatItHasAccepted)
{
    Schema::SEP& processor = startWith(R"("model": "ZONEPLANE.2", "firmware": "3.10")");
    const auto set = [&](const char* zoning) {
        return perform(processor, OPERATION_WRITE_SET_SEP_ZONING, {{ATTR_NAME_ENABLE_SEP_ZONING, zoning}});
    };
    ASSERT_THAT(perform(processor, OPERATION_READ_SEP_ZONING), Succeeds());
    EXPECT_TRUE(processor.IsAttributeFalse(ATTR_NAME_ENABLE_SEP_ZONING));
    ASSERT_THAT(set(ATTR_VALUE_ENABLE_SEP_ZONING_TRUE), Succeeds());

    EXPECT_THAT(set("on"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    fail(scsi(0x27));
    EXPECT_FALSE(set(ATTR_VALUE_ENABLE_SEP_ZONING_FALSE));
    EXPECT_TRUE(processor.IsAttributeTrue(ATTR_NAME_ENABLE_SEP_ZONING));

    processor.RemoveAttribute(ATTR_NAME_ENABLE_SEP_ZONING);
    ASSERT_THAT(perform(processor, OPERATION_READ_SEP_ZONING), Succeeds());
    EXPECT_TRUE(processor.IsAttributeTrue(ATTR_NAME_ENABLE_SEP_ZONING));
}

using TapeRecovery = LibraryTest;

TEST_F(TapeRecovery, IsOnForOneDriveAtATime)
{
    start(R"({"controllers": [{"slot": 1, "drives": [
        {"kind": "tape", "port": "1E", "box": 1, "bay": 1, "recoveryMode": true},
        {"kind": "tape", "port": "1E", "box": 1, "bay": 2}]}]})");
    const auto tape = [&](std::size_t index) -> Core::Device& { return device<Schema::TapeDrive>(index); };
    EXPECT_THAT(availability(tape(0), OPERATION_WRITE_ENABLE_OBDR_MODE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_ENABLED));
    EXPECT_THAT(availability(tape(1), OPERATION_WRITE_DISABLE_OBDR_MODE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_DISABLED));

    fail(scsi(0x15));
    EXPECT_FALSE(perform(tape(1), OPERATION_WRITE_ENABLE_OBDR_MODE));
    EXPECT_EQ(commands(scsi(0x15)).size(), 1U);

    clearFaults();
    clearCommands();
    ASSERT_THAT(perform(tape(1), OPERATION_WRITE_ENABLE_OBDR_MODE), Succeeds());
    EXPECT_THAT(commands(scsi(0x15)).at(0).sent, ElementsAre(0, 0, 0, 0, 0x3E, 2, 0, 0));
    EXPECT_THAT(commands(scsi(0x15)).at(1).sent, ElementsAre(0, 0, 0, 0, 0x3E, 2, 1, 0));
    reenumerate();
    EXPECT_THAT(tape(0), Has(ATTR_NAME_OBDR_MODE, ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED));
    EXPECT_THAT(tape(1), Has(ATTR_NAME_OBDR_MODE, ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED));
}

} // namespace
