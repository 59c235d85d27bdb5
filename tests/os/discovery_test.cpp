#include "os/catalogue/controller_mask.h"
#include "os/device_address.h"
#include "os/discovery/adapters/pci_names.h"
#include "os/discovery/volumes/mount_map.h"
#include "os/discovery/volumes/volume_geometry.h"
#include "os/iterators.h"
#include "os/senders.h"

#include "common/text.h"
#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

using namespace Core::SysMod;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::nth;
using Testing::scsi;

namespace {

using Fields = DescriptorFields;

std::vector<std::string> column(const DescriptorList& devices, std::string Fields::*field)
{
    std::vector<std::string> texts;
    for (const DeviceDescriptor& device : devices)
        texts.push_back(splitDescriptor(device).*field);
    return texts;
}

bool answersInquiry(const DeviceDescriptor& device)
{
    const std::uint8_t cdb[] = {0x12, 0, 0, 0, 36, 0};
    std::uint8_t data[36] = {};
    SCSIRequest request{.cdb = cdb, .buffer = data};
    return sendSCSICommand(device, request) && request.scsiStatus == 0 && data[16] != 0;
}

class Discovery : public Testing::SimulatedServerTest {
protected:
    void TearDown() override { EXPECT_EQ(server().openNodeCount(), 0U); }

    /// Three drives; volume 1 is free, volume 2 mounted whole, and two partitions of volume 3 are in use.
    DeviceDescriptor installController(const std::string& driver = "vxkv")
    {
        install(Common::replaceAll(R"({"controllers": [{"slot": 1, "driver": "DRIVER",
            "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000000},
                       {"port": "1I", "box": 1, "bay": 2, "blocks": 4000000, "interface": "SATA"},
                       {"port": "1I", "box": 1, "bay": 3, "blocks": 4000000}],
            "logicalDrives": [
                {"number": 1, "raid": "0", "dataDrives": [0], "blocks": 2048000},
                {"number": 2, "raid": "0", "dataDrives": [1], "mounted": true},
                {"number": 3, "raid": "0", "dataDrives": [2], "partitions": [
                    {"number": 1, "start": 2048, "sectors": 100, "mountPoint": "/"},
                    {"number": 2, "start": 4096},
                    {"number": 3, "start": 8192, "mountPoint": "swap"}]}]}]})",
                                   "DRIVER", driver));
        return StorageAdapterIterator().arrayControllers.at(0);
    }
};

class EveryControllerDriver : public Discovery, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Drivers, EveryControllerDriver, testing::Values("vxkv", "zciss", "aacraid"));

TEST_P(EveryControllerDriver, ListsAndReachesDrivesAndVolumes)
{
    const DeviceDescriptor controller = installController(GetParam());
    EXPECT_TRUE(answersInquiry(controller));

    const PhysicalDeviceIterator drives(controller);
    EXPECT_THAT(column(drives.allDevices(), &Fields::deviceNumber), ElementsAre("0", "1", "2"));
    EXPECT_TRUE(answersInquiry(drives.getDescriptorByNumber(2)));
    EXPECT_EQ(commands().back().unit, 2U);

    std::uint8_t identity[512] = {};
    ATARequest identify{.currentRegisters = {.command = 0xEC}, .buffer = identity};
    EXPECT_TRUE(sendATACommand(drives.getDescriptorByNumber(1), identify));
    EXPECT_FALSE(sendATACommand(drives.getDescriptorByNumber(0), identify));

    LogicalDeviceIterator volumes(controller);
    EXPECT_EQ(splitDescriptor(volumes.find(1)).uniqueId, column(BlockDeviceList(controller), &Fields::uniqueId).at(1));
    EXPECT_EQ(splitDescriptor(volumes.find(7)).address, "BMIC:7");
}

TEST_P(EveryControllerDriver, MountedVolumesAreInUseEvenIfTheirNodesAreGone)
{
    const DeviceDescriptor controller = installController(GetParam());
    const BlockDeviceList volumes(controller);
    EXPECT_THAT(column(volumes, &Fields::inUse), ElementsAre("NO", "YES", "YES"));

    const PartitionList partitions(volumes.at(2));
    ASSERT_EQ(partitions.size(), 2U);
    EXPECT_EQ(std::tie(partitions[0].partitionNumber, partitions[0].start, partitions[0].size),
              std::tuple(1U, 2048U, 100U));
    EXPECT_EQ(std::tie(partitions[1].partitionNumber, partitions[1].mountPoints), std::tuple(3U, "swap"));
    EXPECT_EQ(PartitionList(volumes.at(1)).at(0).partitionNumber, 0U);

    host().absent = column(volumes, &Fields::nodePath);
    EXPECT_THAT(column(BlockDeviceList(controller), &Fields::inUse), ElementsAre("NO", "YES", "YES"));

    // Without the tables of the mounts only the swap is seen, unless the zciss driver tells how often a volume is
    // open; mountinfo still knows the mount by its number, but does not say that nothing else is mounted.
    const bool isZciss = GetParam() == std::string("zciss");
    host().absent = {"/etc/mtab", "/proc/self/mounts", "/proc/self/mountinfo"};
    const std::vector<std::string> unread =
        isZciss ? std::vector<std::string>{"NO", "YES", "YES"} : std::vector<std::string>{"UNKNOWN", "UNKNOWN", "YES"};
    EXPECT_EQ(column(BlockDeviceList(controller), &Fields::inUse), unread);
    host().absent = {"/etc/mtab", "/proc/self/mounts"};
    EXPECT_EQ(column(BlockDeviceList(controller), &Fields::inUse),
              (std::vector<std::string>{isZciss ? "NO" : "UNKNOWN", "YES", "YES"}));
}

TEST_F(Discovery, DescribesTheSmallestController)
{
    const Fields controller = splitDescriptor(installController());
    EXPECT_EQ(controller.nodePath, "/dev/sg3");
    EXPECT_EQ(controller.pciLocation, "0000030000");
    EXPECT_EQ(controller.transport, "0");
    EXPECT_EQ(controller.address, "CISS:0000000000000000");
    EXPECT_EQ(controller.serialNumber, "SN0001");
    EXPECT_EQ(controller.fendrelStatus, "NO");
    EXPECT_THAT(StorageAdapterIterator().otherHbas, IsEmpty());
}

TEST_F(Discovery, FindsTheNodeOfAZcissControllerInEitherSysfsLayout)
{
    const auto nodes = [] { return column(StorageAdapterIterator().arrayControllers, &Fields::nodePath); };
    installController("zciss");
    EXPECT_THAT(nodes(), ElementsAre("/dev/zciss/c0d0"));

    const std::string device = "/sys/devices/pci0000:00/0000:03:00.0";
    host().absent = {device + "/zciss0"};
    host().links[device + "/disk0/block:zciss!c0d0"] = "../../../../block/zciss!c0d0";
    EXPECT_THAT(nodes(), ElementsAre("/dev/zciss/c0d0"));

    host().absent.push_back(device + "/disk0");
    EXPECT_THAT(nodes(), IsEmpty());
}

TEST_F(Discovery, TakesTheSsdBypassStateFromTheDriver)
{
    const std::pair<const char*, const char*> cases[] = {
        {"enabled", "YES:ENABLED"}, {"disabled", "YES:DISABLED"}, {"0", "YES:DISABLED"}};
    for (const auto& [text, state] : cases) {
        install(R"({"controllers": [{"slot": 1, "ssdFendrelStatus": ")" + std::string(text) + "\"}]}");
        EXPECT_EQ(splitDescriptor(StorageAdapterIterator().arrayControllers.at(0)).fendrelStatus, state) << text;
    }
}

TEST_F(Discovery, AnIdFileWithoutItsLineFeedHidesTheAdapter)
{
    installController();
    host().files["/sys/devices/pci0000:00/0000:03:00.0/subsystem_device"] = "0x1a0e";
    const StorageAdapterIterator adapters;
    EXPECT_THAT(adapters.arrayControllers, IsEmpty());
    EXPECT_THAT(adapters.otherHbas, IsEmpty());
}

TEST_F(Discovery, ABmicCommandArrivesOnEveryRoute)
{
    const DeviceDescriptor smallest = installController();
    Fields overBsg = splitDescriptor(smallest);
    overBsg.nodePath = "/dev/bsg/0:0:0:0";
    Fields overCsmi = splitDescriptor(smallest);
    overCsmi.setRoute(Route::BmicOverCsmi);
    const auto expectArrival = [&](const DeviceDescriptor& controller, std::uint32_t ioctlRequest) {
        Sim::Bytes buffer(512);
        BMICRequest request{.opcode = 0x11, .parameter = 0x11223344, .index = 0x0102, .buffer = buffer};
        ASSERT_TRUE(sendBMICCommand(controller, request));
        EXPECT_EQ(commands().back().ioctlRequest, ioctlRequest);
        EXPECT_THAT(commands().back().cdb, ElementsAre(0x26, 0x02, 0x11, 0x22, 0x33, 0x44, 0x11, 0x02, 0x00, 0x01));
    };
    expectArrival(smallest, 0xC054420B);
    expectArrival(joinDescriptor(overBsg), 0x2285);
    expectArrival(joinDescriptor(overCsmi), 0xCC770018);
    expectArrival(installController("zciss"), 0xC054420B);
    expectArrival(installController("aacraid"), 0x4204C);
}

TEST_P(EveryControllerDriver, WritesBlocksOfAVolumeAndFailsARefusedWrite)
{
    const DeviceDescriptor volume = LogicalDeviceIterator(installController(GetParam())).find(0);
    Sim::Bytes written(512, 0xAB);
    Sim::Bytes read(512);
    LogicalIORequest write{.direction = Direction::Out, .lba = 1, .buffer = written};
    LogicalIORequest readBack{.lba = 1, .buffer = read};
    ASSERT_TRUE(sendLogicalIO(volume, write) && sendLogicalIO(volume, readBack));
    EXPECT_EQ(read, written);
    Sim::Bytes stored(1024);
    simController().logicalDrives.at(0).contents.read(0, stored);
    EXPECT_EQ(Sim::Bytes(stored.begin() + 512, stored.end()), written);
    EXPECT_EQ(stored[511], 0);

    fail(Testing::anyWrite());
    EXPECT_FALSE(sendLogicalIO(volume, write));
}

TEST_F(Discovery, AnUnknownOrMaskedControllerIsAPlainAdapter)
{
    installController();
    allowedControllerMask().type = "ATTR_VALUE_MASK_TYPE_ENABLED";
    EXPECT_THAT(column(StorageAdapterIterator().otherHbas, &Fields::deviceKind), ElementsAre("DUMB_HBA"));
    allowedControllerMask().names = {"ATTR_VALUE_CONTROLLER_NAME_Q603"};
    EXPECT_EQ(StorageAdapterIterator().arrayControllers.size(), 1U);

    allowedControllerMask() = {};
    simController().pciSubsystemId = "7658EEEE";
    EXPECT_THAT(StorageAdapterIterator().arrayControllers, IsEmpty());
    allowedControllerMask().genericControllerSupport = true;
    EXPECT_EQ(StorageAdapterIterator().arrayControllers.size(), 1U);

    host().absent = {"/dev/sg3"};
    EXPECT_THAT(StorageAdapterIterator().arrayControllers, IsEmpty());
}

TEST_F(Discovery, AacraidNodesCountOnlyAacraidHostsAndReplaceStaleOnes)
{
    install(R"({"controllers": [{"slot": 1, "driver": "aacraid"}, {"slot": 2}, {"slot": 3, "driver": "aacraid"},
                                {"slot": 4, "driver": "vxvr"}]})");
    ASSERT_EQ(server().makeCharacterDevice("/dev/aac1", {1, 1}), 0);

    const DescriptorList controllers = StorageAdapterIterator().arrayControllers;
    EXPECT_THAT(column(controllers, &Fields::nodePath), ElementsAre("/dev/aac0", "/dev/sg4", "/dev/aac1", "/dev/sg6"));
    EXPECT_TRUE(answersInquiry(controllers.at(2)));
    EXPECT_EQ(commands().back().slot, 3U);
    EXPECT_EQ(splitDescriptor(controllers.at(3)).pciId, "7658F000");
}

TEST_F(Discovery, ALunListIsNotTrusted)
{
    const auto drivesAfter = [&](auto fault) {
        const DeviceDescriptor controller = installController();
        fault();
        return PhysicalDeviceIterator(controller).allDevices().size();
    };
    EXPECT_EQ(drivesAfter([&] { patch(scsi(0xC3), 0, {0xFF, 0xFF, 0xFF, 0xFC}); }), 0U);
    EXPECT_EQ(drivesAfter([&] { patch(scsi(0xC3), 0, {0, 0, 0, 240}, nth(1)); }), 3U);
    EXPECT_EQ(drivesAfter([&] { patch(scsi(0xC3), 0, {0, 0, 0, 24}, nth(1)); }), 1U);
    EXPECT_EQ(drivesAfter([&] { fail(scsi(0xC3), nth(2)); }), 0U);

    const auto volumesAfter = [&](auto fault) {
        const DeviceDescriptor controller = installController();
        fault();
        return LogicalDeviceIterator(controller).local.size();
    };
    EXPECT_EQ(volumesAfter([] {}), 3U);
    EXPECT_EQ(volumesAfter([&] { patch(scsi(0xC2), 0, {0, 0, 0, 24}, nth(2)); }), 1U);
    EXPECT_EQ(volumesAfter([&] { patch(scsi(0xC2), 0, {0xFF, 0xFF, 0xFF, 0xF8}); }), 0U);
    EXPECT_EQ(volumesAfter([&] { fail(scsi(0xC2), nth(2)); }), 0U);
}

TEST_F(Discovery, SortsTheDevicesOfAControllerByType)
{
    install(R"({"controllers": [{"slot": 1, "driver": "aacraid", "maxPhysicalDrives": 512, "drives": [
        {"kind": "tape"}, {"kind": "sep"}, {"kind": "expander"}, {"kind": "externalController"},
        {"port": "1I", "box": 1, "bay": 1, "blocks": 9999, "number": 300}], "remoteVolumes": [{"number": 4}]}]})");
    const DeviceDescriptor controller = StorageAdapterIterator().arrayControllers.at(0);
    PhysicalDeviceIterator devices(controller);
    EXPECT_THAT(column(devices.allDevices(), &Fields::deviceNumber), ElementsAre("300", "0", "2", "1", "3"));
    EXPECT_EQ(getLogicalDriveNumber(LogicalDeviceIterator(controller).external.at(0)), 4);
    EXPECT_EQ(devices.getDescriptorByNumber(9, DeviceType::kPhysicalDrive), "");
    const DeviceDescriptor missing = devices.discoverDevice(9, DeviceType::kPhysicalDrive);
    EXPECT_FALSE(answersInquiry(missing));
    EXPECT_EQ(devices.count(DeviceType::kPhysicalDrive), 2U);
    EXPECT_EQ(devices.getDescriptorByNumber(9, DeviceType::kPhysicalDrive), missing);
    EXPECT_EQ(devices.getDescriptorByNumber(9), missing);

    std::uint8_t report[24] = {};
    SMPRequest general{.destinationSASAddress = simController().devices[2].sasAddress,
                       .frameType = 0x40,
                       .responseLength = sizeof report,
                       .buffer = report};
    ASSERT_TRUE(sendSMPCommand(devices.ofType(DeviceType::kExpander).at(0), general));
    EXPECT_EQ(general.frameType, 0x41);
    EXPECT_NE(report[5], 0);
}

TEST_F(Discovery, OneModelReportsTheIdsOfExternalVolumesWordByWordReversed)
{
    const std::string identifier = "00112233445566778899AABBCCDDEEFF";
    const std::pair<std::string, std::string> cases[] = {{"Q603", identifier},
                                                         {"KRASTOL", "3322110077665544BBAA9988FFEEDDCC"}};
    for (const auto& [model, external] : cases) {
        const std::string machine = R"({"controllers": [{"slot": 1, "model": "MODEL",
            "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000000}],
            "logicalDrives": [{"number": 1, "dataDrives": [0], "identifier": "ID"}],
            "remoteVolumes": [{"number": 4, "identifier": "ID"}]}]})";
        install(Common::replaceAll(Common::replaceAll(machine, "MODEL", model), "ID", identifier));
        LogicalDeviceIterator volumes(StorageAdapterIterator().arrayControllers.at(0));
        EXPECT_EQ(splitDescriptor(volumes.external.at(0)).uniqueId, external) << model;
        EXPECT_EQ(splitDescriptor(volumes.local.at(0)).uniqueId, identifier) << model;
    }
}

TEST_F(Discovery, WalksCascadedExpandersBehindACsmiAdapter)
{
    install(R"({"adapters": [{"slot": 2}, {"slot": 7, "serial": "HBA7", "drives": [
        {"kind": "expander", "port": "1E", "box": 1}, {"kind": "expander", "port": "1E", "box": 2},
        {"kind": "sep", "port": "1E", "box": 2}, {"kind": "tape", "port": "1E", "box": 2},
        {"port": "1E", "box": 2, "bay": 1, "blocks": 9999}, {"port": "1I", "box": 1, "bay": 1, "blocks": 9999}]}]})");
    const DeviceDescriptor adapter = StorageAdapterIterator().csmiHbas.at(1);
    EXPECT_EQ(splitDescriptor(adapter).nodePath, "/dev/mpt2ctl:CSMIDEVID:1");
    EXPECT_EQ(splitDescriptor(adapter).slot, "S:7");
    EXPECT_EQ(splitDescriptor(adapter).serialNumber, "HBA7");

    const DescriptorList devices = PhysicalDeviceIterator(adapter).allDevices();
    ASSERT_THAT(column(devices, &Fields::deviceKind),
                ElementsAre("PHYSICAL_DRIVE", "PHYSICAL_DRIVE", "EXPANDER", "EXPANDER", "SEP"));
    EXPECT_EQ(getAttachedSASAddress(devices[0]), getAddressText(devices[3]));
    EXPECT_EQ(getAttachedSASAddress(devices[1]), "0000000000000000");
    EXPECT_TRUE(answersInquiry(devices[0]));
    EXPECT_TRUE(sendCSMICommand(devices[0], true));

    fail(scsi(0x12));
    EXPECT_EQ(PhysicalDeviceIterator(adapter).count(DeviceType::kPhysicalDrive), 0U);

    host().absent = {"/dev/mpt2ctl"};
    EXPECT_THAT(column(StorageAdapterIterator().otherHbas, &Fields::deviceKind), ElementsAre("DUMB_HBA", "DUMB_HBA"));
}

TEST_F(Discovery, DescribesNvmeAndSataDisks)
{
    install(R"({"adapters": [
        {"driver": "nvme", "drives": [{"interface": "NVME", "port": "", "box": 0, "bay": 0, "blocks": 9999,
                                       "partitions": [{"number": 2, "mountPoint": "/"}]}]},
        {"driver": "ahci", "drives": [{"interface": "SATA", "port": "1I", "box": 1, "bay": 1, "blocks": 9999}]}]})");
    const StorageAdapterIterator adapters;
    EXPECT_THAT(column(adapters.nvmeDevices, &Fields::description), ElementsAre("NVMe Controller"));

    const DeviceDescriptor space = BlockDeviceList(adapters.nvmeDevices.at(0)).at(0);
    EXPECT_EQ(splitDescriptor(space).uniqueId, "/dev/nvme0n1");
    EXPECT_EQ(splitDescriptor(space).inUse, "YES");
    EXPECT_EQ(PartitionList(space).at(0).partitionNumber, 2U);

    std::uint8_t identity[4096] = {};
    NVMeRequest identify;
    identify.command.opcode = 0x06;
    identify.command.cdw10 = 1;
    identify.command.addr = reinterpret_cast<std::uintptr_t>(identity);
    identify.command.data_len = sizeof identity;
    EXPECT_TRUE(sendNVMeCommand(adapters.nvmeDevices.at(0), identify));

    ASSERT_EQ(adapters.otherHbas.size(), 1U);
    const DeviceDescriptor disk = BlockDeviceList(adapters.otherHbas[0]).at(0);
    EXPECT_EQ(splitDescriptor(disk).busType, "SCSIPT");
    EXPECT_EQ(splitDescriptor(disk).uniqueId.size(), 16U);
    EXPECT_EQ(getVolumeGeometry(disk).heads, 255U);

    patch(Testing::ata(0xEC), 212, {0x03, 0x60});
    EXPECT_EQ(getVolumeGeometry(disk).physicalBlockSize, 4096U);
}

TEST_F(Discovery, MeasuresAVolumeByWhatItAnswers)
{
    const DeviceDescriptor volume = BlockDeviceList(installController()).at(0);
    patch(scsi(0x9E), 13, {3}, nth(1));
    const VolumeGeometry geometry = getVolumeGeometry(volume);
    EXPECT_EQ(geometry.sizeInSectors, 2048000U);
    EXPECT_EQ(geometry.logicalBlockSize, 512U);
    EXPECT_EQ(geometry.physicalBlockSize, 4096U);
    EXPECT_EQ(geometry.heads, 255U);

    fail(scsi(0x9E));
    EXPECT_EQ(getVolumeGeometry(volume).physicalBlockSize, 512U);
}

TEST_F(Discovery, AnAdapterClaimsOnlyDisksBelowItsOwnDirectory)
{
    Fields adapter = splitDescriptor(installController());
    adapter.sysfsPath.pop_back();
    EXPECT_THAT(BlockDeviceList(joinDescriptor(adapter)), IsEmpty());
    EXPECT_THAT(BlockDeviceList(joinDescriptor({})), IsEmpty());
}

TEST_F(Discovery, ReadsTheMountTables)
{
    host().files["/etc/mtab"] = "/dev/sdaa1 /a\\040b x\n\n/dev/sdaa1\t/c x\n/dev/nvme0n11 /d x";
    host().files["/proc/self/mounts"] = "/dev/sdaa1 /c x\nproc /proc proc rw 0 0\n/dev/disk/by-uuid/0b1c /e x\n";
    host().links["/dev/disk/by-uuid/0b1c"] = "../../sdb2";
    host().files["/proc/swaps"] = "Filename Type Size Used Priority\n/dev/sdd1 partition 100 0 -2\n"
                                  "/dev/sdd2\\040(deleted) partition 100 0 -3\n";
    host().files["/etc/fstab"] =
        "#/dev/sda swap\n/dev/sda1 /later x\n /dev/sdc2 swap swap\n"
        "/dev/sdc3 none swap sw 0 0\nLABEL=\"swap\\040two\" none swap sw\nUUID=gone none swap sw\n";
    host().links["/dev/disk/by-label/swap\\x20two"] = "/dev/sdc4";
    // A file system without a device has major 0; the fields after the number are not read.
    host().files["/proc/self/mountinfo"] =
        "20 1 0:20 / /proc rw - proc proc rw\n21 1 8:1 / / rw shared:1 - ext4 /dev/root rw\n"
        "22 21 0:21 / /run rw - tmpfs tmpfs rw\n23 21 259:3 / /a\\040b rw - xfs /dev/x rw\n"
        "24 21 8:x / /c rw - ext4 /dev/y rw\n";

    const MountTables tables = readMountTables();
    EXPECT_EQ(tables.mounts, (MountMap{{"/dev/sdaa1", "/a b,/c"},
                                       {"/dev/nvme0n11", "/d"},
                                       {"proc", "/proc"},
                                       {"/dev/sdb2", "/e"},
                                       {"/dev/sdd1", "swap"},
                                       {"/dev/sdd2", "swap"},
                                       {"/dev/sdc2", "swap"},
                                       {"/dev/sdc3", "swap"},
                                       {"/dev/sdc4", "swap"},
                                       {"/dev/disk/by-uuid/gone", "swap"}}));
    EXPECT_EQ(tables.mountedNumbers, (std::set<DeviceNumber>{{8, 1}, {259, 3}}));
    EXPECT_TRUE(tables.isComplete);
    EXPECT_FALSE(isMounted(tables.mounts, "/dev/sda"));
    EXPECT_FALSE(isMounted(tables.mounts, "/dev/nvme0n1"));

    // Either table of the mounts will do; without the active swap the answer is incomplete, unless /proc is there
    // and its kernel has no swap. Without mountinfo, a mount whose device has no node could stand on any volume.
    host().absent = {"/etc/mtab", "/etc/fstab"};
    EXPECT_TRUE(readMountTables().isComplete);
    host().absent.push_back("/proc/self/mountinfo");
    EXPECT_FALSE(readMountTables().isComplete);
    host().files["/dev/sdaa1"] = host().files["/dev/sdb2"] = "";
    EXPECT_TRUE(readMountTables().isComplete);
    host().absent = {"/etc/mtab", "/proc/self/mounts"};
    EXPECT_FALSE(readMountTables().isComplete);
    host().absent = {"/proc/swaps"};
    EXPECT_TRUE(readMountTables().isComplete);
    host().absent = {"/proc/swaps", "/proc/self/mounts"};
    EXPECT_FALSE(readMountTables().isComplete);
    host().absent = {};
    host().links["/proc/swaps"] = "swaps";
    EXPECT_FALSE(readMountTables().isComplete);
}

TEST_F(Discovery, APciNameNeverComesFromAnotherVendor)
{
    host().absent = {"/usr/share/hwdata/pci.ids"};
    host().files["/usr/share/pci.ids"] =
        "00aa  First\n\t0001  " + std::string(90, 'x') + "\n# note\n\t0002  Two\n00bb  Second\n\t0003  Three\n";
    EXPECT_EQ(lookupPciName("00aa0002"), "Two");
    EXPECT_EQ(lookupPciName("00aa0003"), "Adapter: First");
    EXPECT_EQ(lookupPciName("00cc0001"), "");
}

// Everything that it sends asks and changes nothing.
TEST(ThisMachine, CanBeWalkedAndHasNoArrayController)
{
    const StorageAdapterIterator adapters;
    EXPECT_THAT(adapters.arrayControllers, IsEmpty());
    for (const DescriptorList& list : {adapters.csmiHbas, adapters.nvmeDevices, adapters.otherHbas}) {
        for (const DeviceDescriptor& adapter : list) {
            for (const DeviceDescriptor& device : PhysicalDeviceIterator(adapter).allDevices())
                EXPECT_EQ(addressForm(splitDescriptor(device).address), AddressForm::Csmi);
            for (const DeviceDescriptor& volume : BlockDeviceList(adapter)) {
                EXPECT_TRUE(PartitionList(volume).empty() || splitDescriptor(volume).inUse == "YES");
                EXPECT_TRUE(getVolumeGeometry(volume).sizeInSectors.value_or(1) > 0);
            }
        }
    }
}

} // namespace
