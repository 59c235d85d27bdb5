#include "common/hex.h"
#include "core/operation_registry.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/external_array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

using namespace Testing;
using namespace Interface::Vocabulary;

namespace {

constexpr std::uint8_t kIdentifyController = 0x11;
constexpr std::uint8_t kVolumeStatus = 0x12;
constexpr std::uint8_t kDriveStatus = 0x15;
constexpr std::uint8_t kVolumeConfig = 0x50;
constexpr std::uint8_t kMirrorPairs = 0x5D;
constexpr std::uint8_t kBusParameters = 0x65;
constexpr std::uint8_t kStatistics = 0xA0;
constexpr std::uint8_t kErrorLog = 0xA6;
constexpr std::uint8_t kSpecialInquiry = 0x92;
constexpr std::uint8_t kReadBuffer = 0x3C;

constexpr char kServer[] = R"({
  "controllers": [{"slot": 1, "maxPhysicalDrives": 256,
    "ports": [{"name": "1I"}, {"name": "1E"}],
    "enclosures": [{"port": "1I", "box": 1}, {"port": "1E", "box": 1}, {"port": "1E", "box": 2}, {"port": "1E", "box": 3},
                   {"port": "1E", "box": 4, "fans": "0006", "powerSupplies": "03", "zonedInBays": "05"}],
    "drives": [
      {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200},
      {"port": "1I", "box": 1, "bay": 3, "blocks": 2099200}, {"port": "1I", "box": 1, "bay": 4, "blocks": 2099200},
      {"port": "1I", "box": 1, "bay": 5, "blocks": 2099200},
      {"port": "1E", "box": 4, "bay": 1, "blocks": 2099200, "interface": "SATASSD",
       "statistics": {"sinceFactory": "2A"}, "errorLog": "0128000003001100000000000000000000000000"},
      {"kind": "sep", "port": "1E", "box": 4}, {"kind": "expander", "port": "1E", "box": 4},
      {"kind": "tape", "port": "1E", "box": 1, "bay": 1},
      {"kind": "externalController", "port": "1E", "box": 2}],
    "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1]},
                      {"number": 2, "raid": "5", "dataDrives": [2, 3, 4]}]}],
  "adapters": [
    {"drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "serial": "SAS1"}]},
    {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME1"}]}]})";

struct DeviceReports : LibraryTest {
    void SetUp() override { start(kServer); }

    void restartWithRoomFor(unsigned physicalDrives)
    {
        Sim::Machine server = machineFrom(kServer);
        server.controllers[0].maxPhysicalDrives = physicalDrives;
        start(std::move(server));
    }

    /// Whatever goes wrong, the operation succeeds and writes nothing.
    Report report(Core::Device& target)
    {
        const auto result = perform(target, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
        EXPECT_THAT(result, Succeeds());
        EXPECT_TRUE(commands(anyWrite()).empty());
        EXPECT_EQ("ATTR_VALUE_" + Report(result)(ATTR_NAME_TYPE), target.GetType());
        return Report(result);
    }

    Report driveStatus() { return report(physicalDrive(0))["PHYSICAL_DRIVE_STATUS"]; }
    Report volume(const char* structure) { return report(logicalDrive(0))[structure]; }

    /// A large simulated controller fills only the extended maps, while the members are taken from the fixed ones.
    void listMirrorInFixedMap() { patch(bmicForVolume(kVolumeConfig, 0), 98, {0x03}); }

    /// The fourth box on the second port.
    Report cage()
    {
        for (const auto& candidate : all<Schema::DriveCage>()) {
            if (candidate->GetPort() == 1 && candidate->GetBox() == 3)
                return report(*candidate)["SENSE_BUS_PARAMETERS"];
        }
        throw std::logic_error("no such cage");
    }

    /// Of the last such command.
    std::string blockOf(std::uint8_t opcode)
    {
        const auto sent = commands(bmic(opcode));
        return sent.empty() ? "" : bytesToHex(sent.back().cdb.data(), 10, " ");
    }

    void answerFromCache(std::uint8_t opcode, Sim::Occurrence occurrence, std::uint8_t qualifier = 0)
    {
        server().inject({bmic(opcode), occurrence, std::nullopt, [=](Sim::Request&, Sim::Outcome& outcome) {
                             outcome = Sim::failed({0x05, 0x3A, qualifier, std::nullopt});
                         }});
    }
};

/// As a byte array shows them.
std::string formatHexZeros(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "0x00" : " 0x00";
    return text;
}

Lines lastNames(const Report& structure, std::size_t count)
{
    const Lines names = structure.each(ATTR_NAME_NAME);
    return Lines(names.end() - static_cast<std::ptrdiff_t>(std::min(count, names.size())), names.end());
}

TEST_F(DeviceReports, ASolidStateDriveHasEveryStructure)
{
    const Report drive = report(physicalDrive(5));

    EXPECT_EQ(drive.each(ATTR_NAME_NAME),
              (Lines{"PHYSICAL_DRIVE_STATUS", "SMART_SSD_WEAR_GAUGE", "SENSE_MNP_STATISTICS", "SENSE_MNP_STATISTICS",
                     "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "MODE_SENSE_10", "VPD_PAGE_80", "VPD_PAGE_83"}));
    EXPECT_EQ(drive.child(0)(ATTR_NAME_SIZE), "2560");
    EXPECT_EQ(drive.child(0)["bDeviceType"](ATTR_NAME_META_VALUE), "INTERFACE=INTERFACE_SATA_SSD");
    EXPECT_EQ(drive.child(3).text(),
              "STRUCTURE NAME=SENSE_MNP_STATISTICS SIZE=512 VARIATION=VARIATION_MNP_SINCE_RESET");
    EXPECT_EQ(drive.child(4)(ATTR_NAME_VARIATION), "<none>");
    EXPECT_EQ(drive.child(4)["PhysicalDriveErrorLogEntries"].child(0)["bSenseCode"](ATTR_NAME_VALUE), "0x11");
    EXPECT_EQ(blockOf(kStatistics), "26 00 05 01 02 00 A0 02 00 00");
    EXPECT_EQ(blockOf(kErrorLog), "26 00 05 00 00 00 A6 06 00 00");
    // The pages are read, not refused.
    EXPECT_EQ(drive["MODE_SENSE_10"]["ModePage"](ATTR_NAME_TYPE), "MODE_SENSE_PAGE []");
    EXPECT_EQ(drive["VPD_PAGE_80"]["bProductSerialNumber"](ATTR_NAME_VALUE),
              physicalDrive(5).GetValueFor(ATTR_NAME_SERIAL_NUMBER));
    EXPECT_GT(drive["VPD_PAGE_83"]["array"].childCount(), 0U);
}

TEST_F(DeviceReports, OnlySolidStateDisksBehindAControllerHaveAWearGauge)
{
    const std::pair<const char*, bool> cases[] = {
        {ATTR_VALUE_INTERFACE_SAS, false},
        {ATTR_VALUE_INTERFACE_SAS_SSD, true},
        {ATTR_VALUE_INTERFACE_SATA_SSD, true},
        {ATTR_VALUE_INTERFACE_NVME, false},
    };
    for (const auto& [interface, hasGauge] : cases) {
        physicalDrive(0).SetAttribute(ATTR_NAME_INTERFACE, interface);
        EXPECT_EQ(report(physicalDrive(0))["SMART_SSD_WEAR_GAUGE"].exists(), hasGauge) << interface;
    }
}

TEST_F(DeviceReports, CachedDataIsShownAlthoughItsCommandFails)
{
    answerFromCache(kStatistics, nth(1));
    answerFromCache(kStatistics, nth(2), 1);
    answerFromCache(kErrorLog, kAlways);

    const Report drive = report(physicalDrive(5));

    EXPECT_EQ(
        drive.each(ATTR_NAME_VARIATION),
        (Lines{"<none>", "<none>", "VARIATION_MNP_SINCE_FACTORY", "VARIATION_MNP_SINCE_FACTORY_CACHED",
               "VARIATION_MNP_SINCE_RESET", "VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "<none>", "<none>", "<none>"}));
    EXPECT_EQ(drive.child(2)["bASC"](ATTR_NAME_VALUE), "0x3A");
    EXPECT_EQ(drive.child(3)["dwReferenceTime"](ATTR_NAME_VALUE), "0x0000002A");
    EXPECT_EQ(drive.child(4)["bASCQ"](ATTR_NAME_VALUE), "0x01");
    EXPECT_EQ(drive.child(5)["dwErrorsLogged"](ATTR_NAME_VALUE), "0x00000001");
}

TEST_F(DeviceReports, ACachedAnswerWithoutDataShowsZerosAlsoInALargerBuffer)
{
    controller().setBufferSize(kErrorLog, 2048);
    fail(bmic(kErrorLog), kAlways, Sim::failed({0x05, 0x3A, 0, std::nullopt}));

    const Report log = report(physicalDrive(5))["SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"];

    EXPECT_EQ(blockOf(kErrorLog), "26 00 05 00 00 00 A6 08 00 00");
    EXPECT_EQ(log(ATTR_NAME_VARIATION), "VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED");
    EXPECT_EQ(log["dwErrorsLogged"](ATTR_NAME_VALUE), "0x00000000");
    EXPECT_EQ(log["PhysicalDriveErrorLogEntries"].child(0)["bSenseCode"](ATTR_NAME_VALUE), "0x00");

    // A smaller learned size leaves the buffer as it is.
    clearFaults();
    controller().setBufferSize(kErrorLog, 512);
    EXPECT_EQ(report(physicalDrive(5))["SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"](ATTR_NAME_VARIATION), "<none>");
    EXPECT_EQ(blockOf(kErrorLog), "26 00 05 00 00 00 A6 06 00 00");
}

TEST_F(DeviceReports, EveryFailedCommandLeavesItsStatus)
{
    const std::pair<Core::Device*, std::size_t> cases[] = {
        {&physicalDrive(0), 7},
        {&logicalDrive(0), 6},
        {&device<Schema::TapeDrive>(), 4},
        {&device<Schema::DriveCage>(), 1},
        {&device<Schema::Expander>(), 1},
        {&device<Schema::SEP>(), 1},
    };
    fail(anyCommand());
    for (const auto& [target, structures] : cases) {
        const Report failed = report(*target);
        EXPECT_EQ(failed.childCount(), structures) << target->GetType();
        for (std::size_t i = 0; i < failed.childCount(); ++i)
            EXPECT_TRUE(failed.child(i)["bSenseKey"].exists()) << failed.child(i).text();
    }
}

TEST_F(DeviceReports, AnAnswerOfAnotherLengthIsDumped)
{
    for (const std::uint16_t underOrOverrun : {2, 3}) {
        server().inject({bmic(kDriveStatus), nth(1), std::nullopt,
                         [=](Sim::Request&, Sim::Outcome& outcome) { outcome.commandStatus = underOrOverrun; }});
        EXPECT_EQ(driveStatus().text(), "STRUCTURE NAME=PHYSICAL_DRIVE_STATUS SIZE=2560") << underOrOverrun;
    }
}

TEST_F(DeviceReports, OneControllerFamilyGetsNoScsiPages)
{
    Schema::TapeDrive& tape = device<Schema::TapeDrive>();
    EXPECT_EQ(report(tape).each(ATTR_NAME_NAME),
              (Lines{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY", "VPD_PAGE_80", "VPD_PAGE_83"}));
    EXPECT_EQ(report(tape).child(1)(ATTR_NAME_SIZE), "802");
    EXPECT_EQ(blockOf(kSpecialInquiry), "26 00 08 00 00 00 92 03 22 00");

    controller().SetAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK);
    EXPECT_EQ(lastNames(report(tape), 1), Lines{"PASS_THROUGH_SPECIAL_INQUIRY"});
    EXPECT_EQ(lastNames(report(physicalDrive(0)), 1), Lines{"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"});
}

TEST_F(DeviceReports, ADriveWithoutAControllerAboveItStillGetsItsScsiPages)
{
    controller().SetAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK);
    for (Core::Device* drive : std::initializer_list<Core::Device*>{&device<Schema::TapeDrive>(), &physicalDrive(0)}) {
        const Core::DevicePtr detached = drive->shared_from_this();
        drive->GetParent()->RemoveDevice(detached);
        EXPECT_EQ(lastNames(report(*drive), 2), (Lines{"VPD_PAGE_80", "VPD_PAGE_83"})) << drive->GetType();
    }
}

TEST_F(DeviceReports, DriveFlagsThatDependOnOthersAreLeftOutWithoutThem)
{
    constexpr std::size_t kFlags = 103; // Then more flags, a LUN, and yet more flags.
    const struct {
        Sim::Bytes flags;
        Lines more;
        Lines yetMore;
    } cases[] = {
        {{0, 0x1E, 0, 0x00}, {"0"}, {}},
        {{1, 0x00, 0, 0x04}, {"0", "4"}, {"0", "2"}},
        {{0, 0x01, 0, 0x01}, {"0", "2"}, {"0"}},
        {{2, 0xFF, 0, 0x60}, {"0", "1", "2", "3", "4", "5", "6", "7"}, {"5", "6"}},
    };
    for (const auto& row : cases) {
        patch(bmic(kDriveStatus), kFlags, row.flags);
        const Report status = driveStatus();
        EXPECT_EQ(status["bMoreDeviceFlags"].each(ATTR_NAME_VALUE), row.more);
        EXPECT_EQ(status["bYetMoreDeviceFlags"].each(ATTR_NAME_VALUE), row.yetMore);
    }
}

TEST_F(DeviceReports, OnlyTheNamedBitsOfWiderDriveFlagsAreDecoded)
{
    const struct {
        const char* member;
        std::size_t offset;
        Sim::Bytes bytes;
        Lines bits;
    } cases[] = {
        {"bEvenMoreDeviceFlags", 107, {0xFF}, {"0", "1", "2", "3", "4", "6", "7"}},
        {"wExtraDeviceFlags", 1222, {0xFF, 0xFF}, {"0", "1", "10", "14"}},
        {"bEncryptionFlags", 1867, {0x81}, {"0", "7"}},
        {"dwMiscDriveFlags", 1932, {0x80, 0x01, 0, 0}, {"7"}},
    };
    for (const auto& row : cases) {
        patch(bmic(kDriveStatus), row.offset, row.bytes);
        EXPECT_EQ(driveStatus()[row.member].each(ATTR_NAME_VALUE), row.bits) << row.member;
    }
    EXPECT_EQ(driveStatus()["bEvenMoreDeviceFlags"].child(3)(ATTR_NAME_STATUS), "STATUS_CRITICAL");
}

TEST_F(DeviceReports, DriveValuesAndPhysAreDecoded)
{
    const Report healthy = driveStatus();
    for (const char* member : {"bZelmarDriveStamped", "bORXSupport", "bRedundantPathFailureMap"})
        EXPECT_EQ(healthy[member](ATTR_NAME_STATUS), "<none>") << member;

    patch(bmic(kDriveStatus), 101, {0});
    patch(bmic(kDriveStatus), 116, {0x52, 0x1C, 0, 0}); // 7250 rpm.
    patch(bmic(kDriveStatus), 194, {0xFF, 0xFF, 5});
    patch(bmic(kDriveStatus), 708, {0x02, 0x01});
    patch(bmic(kDriveStatus), 1221, {2, 0, 0, 0x0A});
    patch(bmic(kDriveStatus), 1737, {2});
    const Report status = driveStatus();

    EXPECT_EQ(status["bZelmarDriveStamped"](ATTR_NAME_STATUS), "STATUS_WARNING");
    EXPECT_EQ(status["bORXSupport"](ATTR_NAME_META_VALUE), "ORX_SUPPORT=ORX_SUPPORT_SATA_DRIVE_NOT_SUPPORTED");
    EXPECT_EQ(status["bRedundantPathFailureMap"](ATTR_NAME_STATUS), "STATUS_CRITICAL");
    EXPECT_EQ(status["bRedundantPathFailureMap"](ATTR_NAME_META_VALUE), "<none>");
    EXPECT_EQ(status["dwRPM"](ATTR_NAME_META_VALUE), "ROTATIONAL_SPEED=7300");
    EXPECT_TRUE(status["dwRPM"].entry(ATTR_NAME_META_VALUE).get<Core::Attribute>()->second.get<std::uint32_t>());
    EXPECT_EQ(status["bPHYConnectedDeviceType"].child(0)(ATTR_NAME_META_VALUE), "INTERFACE=INTERFACE_EXPANDER");
    EXPECT_EQ(status["wPHYToAttachedDeviceIndex"].child(0).text(), "INDEX ASSOCIATION={DEVICE_NUMBER=258} VALUE=0");
    EXPECT_EQ(status["wPHYToAttachedDeviceIndex"].childCount(), 256U);
    EXPECT_EQ(status["bNegotiatedLinkRate"].child(0)(ATTR_NAME_META_VALUE),
              "NEGOTIATED_LINK_RATE=NEGOTIATED_LINK_RATE_6_0_GBPS");
}

TEST_F(DeviceReports, OtherDevicesAreAskedForByTheirNumbers)
{
    EXPECT_EQ(report(device<Schema::SEP>()).each(ATTR_NAME_SIZE), Lines{"2560"});
    EXPECT_EQ(blockOf(kDriveStatus), "26 00 06 00 00 00 15 0A 00 00");
    EXPECT_EQ(report(device<Schema::Expander>()).each(ATTR_NAME_SIZE), Lines{"2560"});
    EXPECT_EQ(blockOf(kDriveStatus), "26 00 07 00 00 00 15 0A 00 00");

    Core::Device& external = device<Schema::ExternalArrayController>();
    const Report dump = report(external);
    EXPECT_EQ(dump.each(ATTR_NAME_NAME), (Lines{"PHYSICAL_DRIVE_STATUS", "DEVICE_INFO"}));
    EXPECT_EQ(blockOf(kDriveStatus), "26 00 09 00 00 00 15 0A 00 00");
    EXPECT_EQ(dump["DEVICE_INFO"]["ProductID"](ATTR_NAME_VALUE), external.GetValueFor(ATTR_NAME_PRODUCT_ID));
}

TEST_F(DeviceReports, TheHighByteOfADeviceNumberTravelsInTheLastByte)
{
    start(R"({"controllers": [{"slot": 1, "maxPhysicalDrives": 512, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "number": 261},
        {"kind": "tape", "port": "1I", "box": 1, "bay": 2, "number": 258}]}]})");

    report(device<Schema::PhysicalDrive>());
    EXPECT_EQ(Lines({blockOf(kDriveStatus), blockOf(kErrorLog)}),
              Lines({"26 00 05 00 00 00 15 0A 00 01", "26 00 05 00 00 00 A6 06 00 01"}));
    Lines statistics;
    for (const auto& command : commands(bmic(kStatistics)))
        statistics.push_back(bytesToHex(command.cdb.data(), 10, " "));
    EXPECT_EQ(statistics, (Lines{"26 00 05 00 02 00 A0 02 00 01", "26 00 05 01 02 00 A0 02 00 01"}));

    clearCommands();
    const Report tape = report(device<Schema::TapeDrive>());
    EXPECT_EQ(tape.each(ATTR_NAME_SIZE), (Lines{"2560", "802", "<none>", "<none>"}));
    EXPECT_EQ(Lines({blockOf(kDriveStatus), blockOf(kSpecialInquiry)}),
              Lines({"26 00 02 00 00 00 15 0A 00 01", "26 00 02 00 00 00 92 03 22 01"}));
}

TEST_F(DeviceReports, AProcessorShowsTheRevisionOfItsChipWhenItsReadingSucceeds)
{
    start(R"({"controllers": [{"slot": 1, "drives": [
        {"kind": "sep", "box": 1, "model": "VX EXPANDER 6G", "components": {"asicRevision": 2}},
        {"kind": "sep", "box": 2, "model": "GENERIC SEP"}]}]})");
    Schema::SEP& card = device<Schema::SEP>(0);

    const Report dump = report(card);
    EXPECT_EQ(dump.each(ATTR_NAME_NAME), (Lines{"PHYSICAL_DRIVE_STATUS", "HARDWARE_REVISIONS"}));
    EXPECT_EQ(dump["HARDWARE_REVISIONS"].lines(), Lines{"MEMBER NAME=cASICRevision SIZE=5 TYPE=char [] VALUE=Rev C"});

    // This one has no such reading.
    Schema::SEP& generic = device<Schema::SEP>(1);
    EXPECT_FALSE(generic.HasOperation(OPERATION_READ_SEP_INFO));
    EXPECT_EQ(report(generic).each(ATTR_NAME_NAME), Lines{"PHYSICAL_DRIVE_STATUS"});

    fail(scsi(kReadBuffer));
    EXPECT_EQ(report(card).each(ATTR_NAME_NAME), Lines{"PHYSICAL_DRIVE_STATUS"});
}

TEST_F(DeviceReports, AnExternalControllerIsReportedOnlyWhenEnabledByHand)
{
    Core::Device& external = device<Schema::ExternalArrayController>();
    for (const Core::OperationPtr& prototype : FindDeviceTypeName(external.GetType())->Prototypes())
        EXPECT_NE(prototype->name(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
    EXPECT_FALSE(external.HasOperation(OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    EXPECT_TRUE(commands().empty());

    // Enabling it is what `report` does first.
    EXPECT_EQ(report(external).each(ATTR_NAME_NAME), (Lines{"PHYSICAL_DRIVE_STATUS", "DEVICE_INFO"}));

    fail(bmic(kDriveStatus));
    const Report failed = report(external);
    EXPECT_EQ(failed.each(ATTR_NAME_NAME), (Lines{"PHYSICAL_DRIVE_STATUS", "DEVICE_INFO"}));
    EXPECT_TRUE(failed.child(0)["bSenseKey"].exists());
}

TEST_F(DeviceReports, AdaptersAndTheirDrivesAreDescribedWithoutACommand)
{
    using Schema::NonKorvanePhysicalDrive;
    const Report disk = report(deviceWith<NonKorvanePhysicalDrive>({{ATTR_NAME_SERIAL_NUMBER, "SAS1"}}));
    EXPECT_EQ(disk.each(ATTR_NAME_NAME), Lines{"PHYSICAL_DRIVE_INFO"});
    EXPECT_EQ(disk.child(0).child(0).text(), "MEMBER NAME=Interface SIZE=3 TYPE=char [] VALUE=SAS");
    EXPECT_EQ(disk.child(0)["SerialNumber"](ATTR_NAME_VALUE), "SAS1");
    EXPECT_EQ(report(deviceWith<NonKorvanePhysicalDrive>({{ATTR_NAME_SERIAL_NUMBER, "NVME1"}})).each(ATTR_NAME_NAME),
              (Lines{"PHYSICAL_DRIVE_INFO", "SMART_SSD_WEAR_GAUGE"}));

    Core::Device& adapter =
        deviceWith<Schema::HostBusAdapter>({{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_NVME}});
    EXPECT_EQ(report(adapter)["HOST_BUS_ADAPTER_INFO"]["AdapterType"](ATTR_NAME_VALUE), "NVMe");
    EXPECT_EQ(lastNames(report(adapter).child(0), 1), Lines{"PCISubsystemID"});
    adapter.SetAttribute(ATTR_NAME_ADAPTER_TYPE, "other");
    EXPECT_EQ(report(adapter).child(0)["AdapterType"](ATTR_NAME_VALUE), "other");
    EXPECT_TRUE(commands().empty());
}

TEST_F(DeviceReports, ACageShowsItsOwnBox)
{
    const Report bus = cage();

    EXPECT_THAT(blockOf(kBusParameters), testing::StartsWith("26 00 00 00 03 01 65 06"));
    EXPECT_EQ(bus["wSEPDeviceNumbers"].lines(), Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=6} VALUE=0"});
    EXPECT_EQ(bus["wExpanderDeviceNumbers"].each(ATTR_NAME_ASSOCIATION), Lines{"{DEVICE_NUMBER=7}"});
    const Report bays = bus["pbZonedInEnclosureBayMap"];
    EXPECT_EQ(bays.childCount(), 128U);
    EXPECT_THAT(bays.child(1)(ATTR_NAME_META_VALUE), testing::EndsWith("FALSE"));
    EXPECT_THAT(bays.child(2)(ATTR_NAME_META_VALUE), testing::EndsWith("TRUE"));
    EXPECT_EQ(lastNames(bus, 5), (Lines{"pbModuleCount", "pbFanModuleStatus", "pbPowerSupplyModuleStatus",
                                        "bExtendedInstalledDriveMap", "bExtendedBusMap"}));
    EXPECT_EQ(bus["pbModuleCount"].each(ATTR_NAME_META_VALUE),
              (Lines{"FAN_MODULE_COUNT=2", "POWER_SUPPLY_MODULE_COUNT=1"}));
    EXPECT_EQ(bus["pbFanModuleStatus"].each(ATTR_NAME_META_VALUE),
              (Lines{"FAN_MODULE_STATUS=FAN_MODULE_STATUS_OK", "FAN_MODULE_STATUS=FAN_MODULE_STATUS_FAILED"}));
    EXPECT_EQ(bus["pbPowerSupplyModuleStatus"](ATTR_NAME_VALUE), "0x03");
    EXPECT_EQ(bus["bExtendedInstalledDriveMap"](ATTR_NAME_SIZE), "256");
    EXPECT_EQ(bus["bExtendedInstalledDriveMap"].each(ATTR_NAME_VALUE), Lines{"5"});

    // Numbers keep their widths.
    EXPECT_TRUE(bus["pbModuleCount"].child(0).entry(ATTR_NAME_VALUE).get<std::uint8_t>());
    EXPECT_TRUE(
        bus["pbModuleCount"].child(0).entry(ATTR_NAME_META_VALUE).get<Core::Attribute>()->second.get<std::uint8_t>());
    EXPECT_TRUE(bus["pbModuleCount"].entry(ATTR_NAME_SIZE).get<std::uint8_t>());
    EXPECT_TRUE(bus["pbModuleCount"].entry(ATTR_NAME_OFFSET).get<std::uint16_t>());
    EXPECT_TRUE(bus["pbFanModuleStatus"].entry(ATTR_NAME_SIZE).get<std::uint8_t>());
    EXPECT_TRUE(bus["pbFanModuleStatus"].entry(ATTR_NAME_OFFSET).get<std::uint32_t>());
    EXPECT_TRUE(bays.child(0).entry(ATTR_NAME_VALUE).get<std::uint16_t>());
    EXPECT_TRUE(bus["bExtendedInstalledDriveMap"].child(0).entry(ATTR_NAME_VALUE).get<std::uint16_t>());
}

TEST_F(DeviceReports, AnExtendedMapOfABoxIsReadOnlyInsideThePayload)
{
    constexpr std::size_t kInstalledMapAt = 405;
    patch(bmic(kBusParameters), kInstalledMapAt, {0, 0});
    EXPECT_FALSE(cage()["bExtendedInstalledDriveMap"].exists());
    EXPECT_TRUE(cage()["bExtendedBusMap"].exists());

    patch(bmic(kBusParameters), kInstalledMapAt, {0xFF, 0xFF});
    const Report beyond = cage()["bExtendedInstalledDriveMap"];
    EXPECT_EQ(beyond(ATTR_NAME_SIZE), "256");
    EXPECT_EQ(beyond(ATTR_NAME_OFFSET), "65535");
    EXPECT_EQ(beyond(ATTR_NAME_VALUE), formatHexZeros(32));
    EXPECT_EQ(beyond.childCount(), 0U);
}

TEST_F(DeviceReports, WildCountsAndOffsetsOfABoxStayInsideThePayload)
{
    restartWithRoomFor(128);
    patch(bmic(kBusParameters), 267, {200});
    patch(bmic(kBusParameters), 324, {200});
    const Report bus = cage();
    EXPECT_EQ(blockOf(kBusParameters), "26 00 00 00 03 01 65 06 00 00");
    EXPECT_EQ(bus["wSEPDeviceNumbers"].childCount(), 16U);
    EXPECT_EQ(bus["bSEPDeviceTypes"].childCount(), 16U);
    EXPECT_EQ(bus["wExpanderDeviceNumbers"].childCount(), 16U);
    EXPECT_EQ(bus["pbZonedInEnclosureBayMap"].childCount(), 128U);

    // The enclosure asks for the same box in the same way.
    clearCommands();
    for (const auto& enclosure : all<Schema::StorageEnclosure>()) {
        if (enclosure->GetPortBoxList() == std::vector<Schema::PortBox>{{1, 3}})
            report(*enclosure);
    }
    EXPECT_EQ(blockOf(kBusParameters), "26 00 00 00 03 01 65 06 00 00");
    EXPECT_EQ(lastNames(bus, 1), Lines{"pbPowerSupplyModuleStatus"});

    const auto hasModulesAt = [&](unsigned offset) {
        patch(bmic(kBusParameters), 416, {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8)});
        return cage()["pbModuleCount"].exists();
    };
    EXPECT_FALSE(hasModulesAt(0));
    EXPECT_FALSE(hasModulesAt(1530));
    EXPECT_TRUE(hasModulesAt(1520));
    patch(bmic(kBusParameters), 1521, {1}); // Its status byte would be the first beyond the end.
    EXPECT_FALSE(hasModulesAt(1520));
}

TEST_F(DeviceReports, TheFlagsTypesAndFailuresOfABoxAreDecoded)
{
    const Report plain = cage();
    EXPECT_EQ(plain["bMoreConnectionFlags"].lines(),
              Lines{"BIT_POSITION META_VALUE=CONNECTION_FLAG=CONNECTION_FLAG_USING_ID_NUMBERING VALUE=2"});
    EXPECT_EQ(plain["bIOModuleFailureMap"](ATTR_NAME_STATUS), "<none>");

    patch(bmic(kBusParameters), 265, {0x2C});
    patch(bmic(kBusParameters), 324, {2, 3, 9});
    patch(bmic(kBusParameters), 422, {0x10, 0, 0x01});
    const Report bus = cage();

    EXPECT_EQ(bus["bMoreConnectionFlags"].each(ATTR_NAME_STATUS),
              (Lines{"<none>", "STATUS_CRITICAL", "STATUS_INFORMATIONAL"}));
    EXPECT_EQ(bus["bMoreConnectionFlags"].child(0)(ATTR_NAME_META_VALUE),
              "CONNECTION_FLAG=CONNECTION_FLAG_USING_BAY_NUMBERING");
    EXPECT_EQ(bus["bSEPDeviceTypes"].each(ATTR_NAME_META_VALUE),
              (Lines{"SEP_TYPE=SEP_TYPE_SSP", "SEP_TYPE=SEP_TYPE_SIMPLE"}));
    for (const char* map : {"bIOModuleFailureMap", "bRedundantPathFailureMap"}) {
        EXPECT_EQ(bus[map](ATTR_NAME_STATUS), "STATUS_CRITICAL") << map;
        EXPECT_EQ(bus[map](ATTR_NAME_META_VALUE), "<none>") << map;
    }
}

TEST_F(DeviceReports, ConnectionFlagsDependOnEachOtherAndOnTheController)
{
    EXPECT_EQ(cage()["wConnectionFlags"].each(ATTR_NAME_STATUS), Lines{"<none>"});

    patch(bmic(kBusParameters), 128, {0xFF, 0xFF});
    const Report sas = cage()["wConnectionFlags"];
    EXPECT_EQ(sas.childCount(), 16U);
    EXPECT_EQ(sas.child(1)(ATTR_NAME_STATUS), "STATUS_CRITICAL");

    // A controller without SAS, and one that does not say.
    patch(bmic(kIdentifyController), 145, {0x00});
    const Report parallel = cage()["wConnectionFlags"];
    EXPECT_EQ(parallel.each(ATTR_NAME_VALUE), (Lines{"0", "1", "2", "3", "4", "5", "6", "7", "12", "15"}));
    EXPECT_EQ(parallel.child(8)(ATTR_NAME_META_VALUE), "CONNECTION_FLAG=CONNECTION_FLAG_TERMINATION_POWER_ERROR");
    EXPECT_EQ(parallel.child(9)(ATTR_NAME_META_VALUE), "CONNECTION_FLAG=CONNECTION_FLAG_CONNECTION_ERROR");

    fail(bmic(kIdentifyController));
    EXPECT_EQ(cage()["wConnectionFlags"].each(ATTR_NAME_VALUE), parallel.each(ATTR_NAME_VALUE));
}

TEST_F(DeviceReports, AMirrorShowsItsDrivesAndTheirPartners)
{
    listMirrorInFixedMap();

    const Report mirror = report(logicalDrive(0));

    EXPECT_EQ(mirror.each(ATTR_NAME_NAME),
              (Lines{"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS", "MIRROR_DRIVE_PAIR_INFO",
                     "VPD_PAGE_80", "VPD_PAGE_83"}));
    const Report config = mirror.child(1);
    EXPECT_EQ(config["wFaultToleranceMode"](ATTR_NAME_META_VALUE), "RAID=RAID_1");
    EXPECT_EQ(config["bLUCacheWritePolicy"](ATTR_NAME_META_VALUE), "<none>");
    EXPECT_EQ(config["bExtendedDriveAssignmentMap"](ATTR_NAME_SIZE), "256");
    EXPECT_EQ(config["bExtendedDriveAssignmentMap"].each(ATTR_NAME_VALUE), (Lines{"0", "1"}));
    EXPECT_TRUE(config["bExtendedDriveAssignmentMap"].entry(ATTR_NAME_OFFSET).get<std::uint16_t>());
    EXPECT_TRUE(config["bExtendedDriveAssignmentMap"].entry(ATTR_NAME_SIZE).get<std::uint32_t>());
    EXPECT_EQ(mirror.child(2)["bExtendedDriveFailureMap"](ATTR_NAME_SIZE), "32");
    EXPECT_EQ(mirror.child(2)["wExtendedRemapCount"](ATTR_NAME_SIZE), "256");
    EXPECT_EQ(mirror.child(3)["pwPairedDrive"].lines(),
              (Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=0} META_VALUE=ASSOCIATION={DEVICE_NUMBER=1} VALUE=0",
                     "INDEX ASSOCIATION={DEVICE_NUMBER=1} META_VALUE=ASSOCIATION={DEVICE_NUMBER=0} VALUE=1"}));

    clearCommands();
    EXPECT_EQ(report(logicalDrive(1)).childCount(), 5U);
    EXPECT_EQ(blockOf(kMirrorPairs), "");

    patch(bmic(kIdentifyController), 145, {0xE0}); // All but split mirrors.
    reenumerate();
    EXPECT_FALSE(volume("MIRROR_DRIVE_PAIR_INFO").exists());
}

TEST_F(DeviceReports, TheMembersIncludeSparesAndAreUnknownWithoutTheConfiguration)
{
    listMirrorInFixedMap();
    patch(bmic(kVolumeConfig), 114, {0x20});
    patch(bmic(kVolumeConfig), 274, {3});
    patch(bmic(kVolumeStatus), 555, {0, 0, 1, 0, 1, 0});
    EXPECT_EQ(volume("LOGICAL_DRIVE_CONFIG")["bLUCacheWritePolicy"](ATTR_NAME_META_VALUE),
              "LU_CACHE_WRITE_POLICY=LU_CACHE_WRITE_WRITE_BACK_SAFE");
    const Report remaps = volume("LOGICAL_DRIVE_STATUS")["pwBigRemapCount"];
    EXPECT_EQ(remaps.each(ATTR_NAME_VALUE), (Lines{"0", "1", "5"}));
    EXPECT_EQ(remaps.each(ATTR_NAME_STATUS), (Lines{"<none>", "STATUS_WARNING", "<none>"}));

    fail(bmic(kVolumeConfig));
    EXPECT_EQ(volume("LOGICAL_DRIVE_STATUS")["pwBigRemapCount"].lines(), Lines{});
    EXPECT_EQ(volume("MIRROR_DRIVE_PAIR_INFO")["pwPairedDrive"].lines(), Lines{});
}

TEST_F(DeviceReports, AnActiveSpareRefersToTheDriveThatItReplaces)
{
    patch(bmic(kVolumeStatus), 494, {0x08, 0, 0, 0, 0, 9, 9, 9, 12});
    patch(bmic(kVolumeStatus), 827, {0x02});
    patch(bmic(kVolumeStatus), 843, {9, 13});
    patch(bmic(kVolumeStatus), 1008, {0x4C, 0x04, 0, 0, 0xB0, 0x04}); // At 1100, nowhere, and at 1200.
    patch(bmic(kVolumeStatus), 1100 + 130 / 8, {0x04});
    patch(bmic(kVolumeStatus), 1200 + 2 * 130, {200, 0});

    const Report status = volume("LOGICAL_DRIVE_STATUS");

    EXPECT_EQ(status["dwActiveSpareMap"].lines(), Lines{});
    EXPECT_EQ(status["bSpareToReplaceMap"].lines(), Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=12} VALUE=3"});
    EXPECT_EQ(status["pbBigSpareToReplaceMap"].lines(), Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=13} VALUE=1"});
    EXPECT_EQ(status["wExtendedSpareToReplaceMap"].lines(), Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=200} VALUE=130"});
    EXPECT_FALSE(status["bExtendedReplacedMarkedOKMap"].exists());
}

TEST_F(DeviceReports, TheRebuildingDriveIsTiedInEachFormThatCanHoldIt)
{
    const struct {
        std::uint8_t unitStatus;
        Sim::Bytes fullNumber;
        const char* severity;
        Lines ties;
    } cases[] = {
        {4, {7, 0}, "STATUS_WARNING", {"<none>", "<none>", "<none>"}},
        {200, {7, 0}, "<none>", {"<none>", "<none>", "<none>"}},
        {5, {7, 0}, "STATUS_WARNING", {"{DEVICE_NUMBER=1}", "{DEVICE_NUMBER=2}", "{DEVICE_NUMBER=7}"}},
        {5, {0, 1}, "STATUS_WARNING", {"{DEVICE_NUMBER=1}", "<none>", "{DEVICE_NUMBER=256}"}},
        {5, {0xFF, 0xFF}, "STATUS_WARNING", {"{DEVICE_NUMBER=1}", "<none>", "<none>"}},
    };
    patch(bmic(kVolumeStatus), 425, {1});
    patch(bmic(kVolumeStatus), 987, {2});
    for (const auto& row : cases) {
        patch(bmic(kVolumeStatus), 0, {row.unitStatus});
        patch(bmic(kVolumeStatus), 1002, row.fullNumber);
        const Report status = volume("LOGICAL_DRIVE_STATUS");
        Lines ties;
        for (const char* member : {"bDriveRebuilding", "bBigDriveRebuilding", "wExtendedDriveRebuilding"})
            ties.push_back(status[member](ATTR_NAME_ASSOCIATION));
        EXPECT_EQ(ties, row.ties);
        EXPECT_EQ(status["bUnitStatus"](ATTR_NAME_META_VALUE), "STATUS=" + std::to_string(row.unitStatus));
        EXPECT_TRUE(
            status["bUnitStatus"].entry(ATTR_NAME_META_VALUE).get<Core::Attribute>()->second.get<std::uint8_t>());
        EXPECT_EQ(status["bUnitStatus"](ATTR_NAME_STATUS), row.severity);
    }
}

TEST_F(DeviceReports, TheExtendedPairsAreAlwaysPartners)
{
    for (const auto& [physicalDrives, entries] : {std::pair{128U, "256"}, std::pair{200U, "200"}}) {
        restartWithRoomFor(physicalDrives);
        listMirrorInFixedMap();
        logicalDrive(0).SetAttribute(ATTR_NAME_RAID, ATTR_VALUE_RAID_50);
        patch(bmic(kMirrorPairs), 514, {0x00, 0x02});
        EXPECT_FALSE(volume("MIRROR_DRIVE_PAIR_INFO")["wExtendedPairedDrive"].exists());

        patch(bmic(kMirrorPairs), 514, {0x01, 0x02});
        const Report pairs = volume("MIRROR_DRIVE_PAIR_INFO");
        EXPECT_EQ(pairs["pwPairedDrive"].each(ATTR_NAME_META_VALUE), (Lines{"PARITY_GROUP=1", "PARITY_GROUP=0"}));
        EXPECT_EQ(pairs["wExtendedPairedDrive"](ATTR_NAME_SIZE), entries);
        EXPECT_EQ(pairs["wExtendedPairedDrive"].each(ATTR_NAME_META_VALUE),
                  (Lines{"ASSOCIATION={DEVICE_NUMBER=1}", "ASSOCIATION={DEVICE_NUMBER=0}"}));
    }
}

} // namespace
