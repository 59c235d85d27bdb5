#include "os/discovery/volumes/volume_geometry.h"
#include "os/ioctl/aacraid_records.h"
#include "os/ioctl/linux_records.h"
#include "os/iterators.h"
#include "os/senders.h"
#include "sim/drivers/csmi.h"
#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

using namespace Core::SysMod;
using namespace Testing;
using testing::IsEmpty;

namespace {

constexpr std::string_view kDevices = R"("drives": [
    {"port": "1I", "box": 1, "bay": 1, "blocks": 1048578048},
    {"port": "1E", "box": 2, "bay": 1, "blocks": 1048578048, "interface": "SATA", "number": 200},
    {"port": "1E", "box": 2, "kind": "sep"},
    {"port": "1E", "box": 1, "kind": "expander"},
    {"port": "1E", "box": 2, "kind": "expander"},
    {"port": "2I", "box": 1, "kind": "tape"}])";

bool identifiesAsAta(const DeviceDescriptor& drive)
{
    std::array<std::uint8_t, 512> identity{};
    ATARequest request{.currentRegisters = {.command = 0xEC}, .buffer = identity};
    return sendATACommand(drive, request) && Sim::getLittle(identity, 200, 8) == 1048578048;
}

/// Cuts each answer that `filter` picks short after `length` bytes.
Sim::Injection cutAfter(Sim::CommandFilter filter, std::size_t length)
{
    return {.filter = std::move(filter), .afterwards = [length](Sim::Request& request, Sim::Outcome&) {
                request.answered = std::min(request.answered, length);
            }};
}

struct ControllerDriver : SimulatedServerTest, testing::WithParamInterface<const char*> {
    ControllerDriver()
    {
        install(R"({"controllers": [{"slot": 1, "driver": ")" + std::string(GetParam()) + "\", " +
                std::string(kDevices) +
                R"(, "logicalDrives": [{"number": 2, "dataDrives": [0], "blocks": 81600, "mounted": true,
                                        "partitions": [{"number": 1, "mountPoint": "swap"}]}]}]})");
        controller = StorageAdapterIterator().arrayControllers.at(0);
    }

    DeviceDescriptor controller;
};

TEST_P(ControllerDriver, ListsItsDevicesAndReachesThem)
{
    const PhysicalDeviceIterator devices(controller);
    EXPECT_EQ(devices.count(DeviceType::kPhysicalDrive), 2U);
    EXPECT_EQ(devices.count(DeviceType::kExpander), 2U);
    EXPECT_EQ(devices.count(DeviceType::kSep), 1U);
    EXPECT_EQ(devices.count(DeviceType::kTapeDrive), 1U);
    EXPECT_TRUE(identifiesAsAta(devices.getDescriptorByNumber(200)));
    EXPECT_FALSE(identifiesAsAta(devices.getDescriptorByNumber(0)));
    EXPECT_EQ(server().openNodeCount(), 0U);
}

TEST_P(ControllerDriver, ShowsItsVolumeToTheHost)
{
    const BlockDeviceList disks(controller);
    ASSERT_EQ(disks.size(), 1U);
    const DescriptorFields disk = splitDescriptor(disks[0]);
    EXPECT_EQ(disk.uniqueId, splitDescriptor(LogicalDeviceIterator(controller).find(1)).uniqueId);
    EXPECT_EQ(disk.inUse, "YES");
    EXPECT_EQ(PartitionList(disks[0]).size(), 2U);

    const VolumeGeometry geometry = getVolumeGeometry(disks[0]);
    EXPECT_EQ(geometry.sizeInSectors, 81600U);
    EXPECT_EQ(geometry.cylinders, 10U);
    EXPECT_EQ(geometry.sectorsPerTrack, 32U);
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

// A driver delivers only what the device transferred: past an answer cut short, the buffer keeps what the caller left
// there. The aacraid driver carries the command in a zeroed buffer of the tool's own, whose whole data area the tool
// hands back.
TEST_P(ControllerDriver, DeliversOnlyTheAnsweredPartOfAnAnswer)
{
    constexpr std::size_t kCut = 8;
    constexpr std::uint8_t kCallersByte = 0xA5;
    const std::uint8_t past = std::string_view(GetParam()) == "aacraid" ? 0 : kCallersByte;
    const DeviceDescriptor disk = PhysicalDeviceIterator(controller).getDescriptorByNumber(0);
    const auto inquire = [&](std::array<std::uint8_t, 36>& data) {
        const std::uint8_t inquiry[] = {0x12, 0, 0, 0, 36, 0};
        std::array<std::uint8_t, 32> sense{};
        SCSIRequest request{.cdb = inquiry, .buffer = data, .sense = sense};
        EXPECT_TRUE(sendSCSICommand(disk, request));
    };
    std::array<std::uint8_t, 36> whole{};
    inquire(whole);

    server().inject(cutAfter({.protocol = Sim::Protocol::Scsi, .opcode = 0x12}, kCut));
    std::array<std::uint8_t, 36> cut{};
    cut.fill(kCallersByte);
    inquire(cut);
    EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + kCut, whole.begin()));
    // From byte 8 on, a whole answer holds the vendor's name.
    EXPECT_NE(whole[kCut], past);
    EXPECT_TRUE(std::all_of(cut.begin() + kCut, cut.end(), [&](std::uint8_t byte) { return byte == past; }));
}

INSTANTIATE_TEST_SUITE_P(, ControllerDriver, testing::Values("vxkv", "zciss", "aacraid", "vxvr"),
                         [](const auto& driver) { return std::string(driver.param); });

using AdapterDriver = SimulatedServerTest;

TEST_F(AdapterDriver, CsmiLeadsThroughAChainOfExpanders)
{
    install(R"({"adapters": [{"slot": 2}, {"slot": 5, )" + std::string(kDevices) + "}]}");
    const DeviceDescriptor adapter = StorageAdapterIterator().csmiHbas.at(1);
    EXPECT_EQ(splitDescriptor(adapter).slot, "S:5");

    const PhysicalDeviceIterator devices(adapter);
    EXPECT_EQ(devices.count(DeviceType::kExpander), 2U);
    EXPECT_EQ(devices.count(DeviceType::kSep), 1U);
    EXPECT_EQ(BlockDeviceList(adapter).size(), 2U);

    const DeviceDescriptor sataDrive = devices.ofType(DeviceType::kPhysicalDrive).at(1);
    EXPECT_TRUE(identifiesAsAta(sataDrive));
    EXPECT_TRUE(sendCSMICommand(sataDrive, true));
    EXPECT_TRUE(machine().adapters[1].findDevice(200)->state<Sim::CsmiActivity>().paused);
}

TEST_F(AdapterDriver, AnInjectionReachesTheAnswerThatTheCsmiDriverGivesItself)
{
    install(R"({"adapters": [{"slot": 5, )" + std::string(kDevices) + "}]}");
    const DeviceDescriptor adapter = StorageAdapterIterator().csmiHbas.at(0);
    constexpr std::uint8_t kGetPhyInfo = Csmi::kGetPhyInfo & 0xFF;

    // The count of phys is the first byte after the header; with none the adapter leads nowhere.
    patch({.protocol = Sim::Protocol::Csmi, .opcode = kGetPhyInfo}, 0, {0});
    EXPECT_EQ(PhysicalDeviceIterator(adapter).count(DeviceType::kPhysicalDrive), 0U);
    clearFaults();
    EXPECT_EQ(PhysicalDeviceIterator(adapter).count(DeviceType::kPhysicalDrive), 2U);
}

TEST_F(AdapterDriver, InjectionsReachWhatTheCsmiDriverSaysOfTheAdapter)
{
    // Each answer starts right after the header: the major version, the slot, the status.
    const struct {
        std::uint32_t request;
        Sim::Bytes patched;
        std::string DescriptorFields::*field;
        std::string expected;
    } kCases[] = {
        {Csmi::kGetDriverInfo, {9, 0}, &DescriptorFields::driverVersion, "9.0.0.0"},
        {Csmi::kGetControllerConfig, {7, 0}, &DescriptorFields::slot, "S:7"},
        {Csmi::kGetControllerStatus, {2, 0, 0, 0}, &DescriptorFields::state, DeviceState::kFailed},
    };
    install(R"({"adapters": [{"slot": 5}]})");
    for (const auto& [request, patched, field, expected] : kCases) {
        patch({.protocol = Sim::Protocol::Csmi, .opcode = static_cast<std::uint8_t>(request)}, 0, patched);
        EXPECT_EQ(splitDescriptor(StorageAdapterIterator().csmiHbas.at(0)).*field, expected) << std::hex << request;
        clearFaults();
    }
}

TEST_F(AdapterDriver, InjectionsReachTheAnswersOfTheZcissQueries)
{
    install(R"({"controllers": [{"slot": 1, "driver": "zciss",
                                 "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048578048}],
                                 "logicalDrives": [{"number": 1, "dataDrives": [0], "blocks": 81600}]}]})");
    constexpr std::uint8_t kPciInfo = 1;
    constexpr std::uint8_t kLunInfo = 2;

    // The domain, the bus, then the device in bits 3-7 and the function below them.
    patch({.protocol = Sim::Protocol::CissQuery, .opcode = kPciInfo}, 0, {0x12, 0x00, 0x34, 0x0B});
    const DeviceDescriptor controller = StorageAdapterIterator().arrayControllers.at(0);
    EXPECT_EQ(splitDescriptor(controller).pciLocation, "0012340103");

    // An open besides the caller's own: the volume is in use, though nothing mounts it.
    EXPECT_EQ(splitDescriptor(BlockDeviceList(controller).at(0)).inUse, "NO");
    patch({.protocol = Sim::Protocol::CissQuery, .opcode = kLunInfo}, 0, {2});
    EXPECT_EQ(splitDescriptor(BlockDeviceList(controller).at(0)).inUse, "YES");
}

TEST_F(AdapterDriver, InjectionsReachWhatTheAacraidAdapterSaysOfItself)
{
    // The queries count from 1: the adapter information, the supplementary information, the revision check. The
    // answers of the first two are the data area after the FIB's header, with the bus, target and LUN at 200.
    const struct {
        std::uint8_t query;
        std::size_t offset;
        Sim::Bytes patched;
        std::string DescriptorFields::*field;
        std::string expected;
    } kCases[] = {
        {2, 200, {5, 0, 1, 0, 2, 0}, &DescriptorFields::address, "SCSI:5:1:2"},
        {3, 4, {4, 0, 3, 2}, &DescriptorFields::driverVersion, "2.3.4.0\n"},
    };
    install(R"({"controllers": [{"slot": 1, "driver": "aacraid"}]})");
    EXPECT_EQ(splitDescriptor(StorageAdapterIterator().arrayControllers.at(0)).address, "SCSI:3:0:0");
    for (const auto& [query, offset, patched, field, expected] : kCases) {
        patch({.protocol = Sim::Protocol::AacraidQuery, .opcode = query}, offset, patched);
        EXPECT_EQ(splitDescriptor(StorageAdapterIterator().arrayControllers.at(0)).*field, expected) << int{query};
        clearFaults();
    }
}

TEST_F(AdapterDriver, AnNvmeDriveIdentifiesItselfOnBothOfItsNodes)
{
    install(
        R"({"adapters": [{"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 4096, "serial": "NV1"}]}]})");
    const DeviceDescriptor adapter = StorageAdapterIterator().nvmeDevices.at(0);
    EXPECT_EQ(splitDescriptor(adapter).description, "NVMe Controller");

    for (const DeviceDescriptor& node : {adapter, BlockDeviceList(adapter).at(0)}) {
        std::array<char, 4096> identity{};
        NVMeRequest request{.command = {.opcode = 0x06,
                                        .addr = reinterpret_cast<std::uintptr_t>(identity.data()),
                                        .data_len = identity.size(),
                                        .cdw10 = 1}};
        EXPECT_TRUE(sendNVMeCommand(node, request));
        EXPECT_EQ(std::string(&identity[4], 4), "NV1 ");
    }
}

TEST_F(AdapterDriver, ASataDiskOnAPlainAdapterGivesItsWorldWideName)
{
    install(R"({"adapters": [{"driver": "ahci", "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 4096, "interface": "SATA", "sasAddress": "5001020304050607"}]}]})");
    const BlockDeviceList disks(StorageAdapterIterator().otherHbas.at(0));
    EXPECT_EQ(splitDescriptor(disks.at(0)).uniqueId, "5001020304050607");
}

TEST_F(AdapterDriver, TheBlockLayerDeliversOnlyTheAnsweredPartOfItsIdentity)
{
    install(
        R"({"adapters": [{"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4096, "interface": "SATA", "serial": "ATA1"}]}]})");
    const std::string node = splitDescriptor(BlockDeviceList(StorageAdapterIterator().otherHbas.at(0)).at(0)).nodePath;
    // The serial number is words 10 to 19; the cut falls inside it.
    constexpr std::size_t kCut = 22;
    server().inject(cutAfter({.protocol = Sim::Protocol::BlockQuery}, kCut));
    Platform& platform = server();
    const int fd = platform.openNode(node, Platform::NodeAccess::ReadWrite).value;
    std::array<char, 512> identity{};
    identity.fill('#');
    ASSERT_TRUE(platform.ioctl(fd, HDIO_GET_IDENTITY, identity.data()));
    platform.closeNode(fd);
    EXPECT_EQ(std::string_view(identity.data() + 20, 6), "AT####");
    EXPECT_TRUE(std::all_of(identity.begin() + kCut, identity.end(), [](char byte) { return byte == '#'; }));
}

TEST_F(AdapterDriver, ACommandThatTheHostAllowsLessThanASecondTimesOut)
{
    install(
        R"({"adapters": [{"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4096, "interface": "SATA"}]}]})");
    const std::string node = splitDescriptor(BlockDeviceList(StorageAdapterIterator().otherHbas.at(0)).at(0)).nodePath;
    Platform& platform = server();
    const int fd = platform.openNode(node, Platform::NodeAccess::ReadWrite).value;

    // 0 leaves the timeout to the driver.
    const std::pair<unsigned, bool> cases[] = {{1, true}, {999, true}, {0, false}, {1000, false}};
    for (const auto& [milliseconds, timesOut] : cases) {
        SCOPED_TRACE(milliseconds);
        std::uint8_t inquiry[] = {0x12, 0, 0, 0, 36, 0};
        std::array<std::uint8_t, 36> data{};
        std::array<std::uint8_t, 32> sense{};
        data.fill(0xAA);
        sg_io_hdr header{.interface_id = kSgVersion3Id,
                         .dxfer_direction = SG_DXFER_FROM_DEV,
                         .cmd_len = sizeof inquiry,
                         .mx_sb_len = sense.size(),
                         .dxfer_len = data.size(),
                         .dxferp = data.data(),
                         .cmdp = inquiry,
                         .sbp = sense.data(),
                         .timeout = milliseconds};
        ASSERT_TRUE(platform.ioctl(fd, SG_IO, &header)) << "a timeout is reported in the record, not as an error";

        EXPECT_EQ(header.host_status, timesOut ? 3 : 0);
        EXPECT_EQ(header.status, 0);
        EXPECT_EQ(header.sb_len_wr, 0);
        EXPECT_EQ(header.resid, timesOut ? 36 : 0);
        EXPECT_EQ(data[0] == 0xAA, timesOut);
    }
    platform.closeNode(fd);
}

TEST_F(AdapterDriver, AnAacraidControllerRefusesAWrappedBufferThatItsCdbMisdescribes)
{
    namespace Aacraid = Core::SysMod::Aacraid;
    install(R"({"controllers": [{"slot": 1, "driver": "aacraid"}]})");
    const DeviceDescriptor controller = StorageAdapterIterator().arrayControllers.at(0);

    // An INQUIRY of the controller itself, wrapped; the size in the CDB is the one thing that changes.
    const auto send = [&](std::size_t announcedSize) {
        Sim::Bytes buffer(sizeof(Aacraid::WrappedSsp) + 36 + Aacraid::kWrappedSspTrailer);
        Aacraid::WrappedSsp wrapped{{.headerLength = sizeof(Aacraid::WrapperHeader),
                                     .timeout = 60,
                                     .controlCode = Aacraid::kControlSsp,
                                     .length = static_cast<std::uint32_t>(buffer.size() - 28)},
                                    {.cdbLength = 6, .cdb = {0x12, 0, 0, 0, 36, 0}, .flags = 1, .dataLength = 36}};
        Sim::putBytes(buffer, 0, Sim::bytesOfRecord(wrapped));

        Aacraid::SrbWithData record{};
        record.request = {.channel = 3, .flags = 0xC0, .count = 64, .cdbSize = 16, .scatterEntryCount = 1};
        record.request.cdb = {0x27, 0, 0, 0, 0, Aacraid::kControlSsp, Aacraid::kWrapperOpcode};
        Sim::putBig(record.request.cdb, 7, 2, announcedSize);
        record.dataLength = static_cast<std::uint32_t>(buffer.size());

        const int fd = server().openNode(splitDescriptor(controller).nodePath, Platform::NodeAccess::ReadWrite).value;
        EXPECT_EQ(server().ioctlWithData(fd, Aacraid::FSACTL_SEND_RAW_SRB, &record, 56, buffer).error, 0);
        server().closeNode(fd);
        return std::pair(record.reply.scsiStatus, commands().back().verdict);
    };
    EXPECT_EQ(send(sizeof(Aacraid::WrappedSsp) + 40), std::pair(0U, Sim::Verdict::Ok));
    EXPECT_EQ(send(sizeof(Aacraid::WrappedSsp) + 36), std::pair(2U, Sim::Verdict::Rejected));
}

} // namespace
