#include "common/debug_log.h"
#include "common/streams/output_stream.h"
#include "core/device_association.h"
#include "core/operation_registry.h"
#include "interface/more/display.h"
#include "operations/discovery/enclosures/enclosures.h"
#include "operations/registry/library_start_up.h"
#include "os/log_masks.h"
#include "schema/controller/external_array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/controller/port.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/phy.h"
#include "schema/drive/tape_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "schema/volume/disk_extent.h"
#include "schema/volume/remote_volume.h"
#include "schema/volume/storage_volume.h"
#include "tests/operations/discovery/discovery_fixture.h"

#include <set>

using namespace Interface::Vocabulary;
using namespace Schema;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr char kServer[] = R"({
  "controllers": [
    {"slot": 1,
     "drives": [
       {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200},
       {"port": "1I", "box": 1, "bay": 3, "blocks": 2099200}, {"port": "1E", "box": 1, "bay": 1, "blocks": 2099200},
       {"port": "1E", "box": 2, "bay": 1, "blocks": 2099200},
       {"kind": "expander", "port": "1E", "box": 1}, {"kind": "sep", "port": "1E", "box": 1},
       {"kind": "tape", "port": "1E", "box": 2, "bay": 2, "serial": "TAPE1"}],
     "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 3], "spareDrives": [2],
                        "partitions": [{"number": 1, "start": 2048, "sectors": 4096, "mountPoint": "/srv"}]}]},
    {"slot": 2,
     "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200}],
     "logicalDrives": [{"number": 1, "dataDrives": [1]}]}],
  "adapters": [
    {"drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "interface": "SASSSD", "serial": "SAS1"}]},
    {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME1"}]},
    {"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 6000, "interface": "SATA", "serial": "ATA1"}]}]})";

/// Ports are left out: every discovery replaces them.
void collectDevices(const Core::DevicePtr& device, Core::DeviceList& devices)
{
    if (!device->IsType(Port::kType))
        devices.push_back(device);
    for (const Core::DevicePtr& child : device->Children())
        collectDevices(child, devices);
}

struct DeviceTree : LibraryTest {
    void startWithEnclosureDevices(Sim::Machine server)
    {
        start(std::move(server));
        for (const char* parent : {ArrayController::kType, StorageEnclosure::kType}) {
            EnableOperationForDeviceType(parent, OPERATION_DISCOVER_EXPANDERS);
            EnableOperationForDeviceType(parent, OPERATION_DISCOVER_SEPS);
        }
        reenumerate();
    }

    Core::DeviceList devices()
    {
        Core::DeviceList found;
        collectDevices(root().GetOwner(), found);
        return found;
    }
};

struct Variant {
    const char* name;
    const char* driver;
    unsigned maxLogicalDrives;
    unsigned maxPhysicalDrives;
    unsigned firstNumber;
};

struct WholeServer : DeviceTree, testing::WithParamInterface<Variant> {
    void SetUp() override
    {
        Sim::Machine server = machineFrom(kServer);
        for (Sim::Controller& board : server.controllers) {
            board.driver = GetParam().driver;
            board.maxLogicalDrives = GetParam().maxLogicalDrives;
            board.maxPhysicalDrives = GetParam().maxPhysicalDrives;
            for (Sim::Device& device : board.devices)
                device.fixedNumber = device.number + GetParam().firstNumber;
            for (Sim::LogicalDrive& volume : board.logicalDrives) {
                volume.dataDrives = shifted(volume.dataDrives);
                volume.spareDrives = shifted(volume.spareDrives);
            }
        }
        startWithEnclosureDevices(std::move(server));
    }

    static Numbers shifted(Numbers numbers)
    {
        for (unsigned& number : numbers)
            number += GetParam().firstNumber;
        return numbers;
    }

    Core::Device& inSlot(const char* slot) { return deviceWith<ArrayController>({{ATTR_NAME_SLOT, slot}}); }
};

INSTANTIATE_TEST_SUITE_P(Discovery, WholeServer,
                         testing::Values(Variant{"ExtendedMaps", "vxkv", 64, 256, 0},
                                         Variant{"ShortMaps", "vxkv", 32, 128, 0},
                                         Variant{"HighNumbers", "vxkv", 64, 1024, 300},
                                         Variant{"Zciss", "zciss", 64, 256, 0},
                                         Variant{"Aacraid", "aacraid", 64, 256, 0}),
                         [](const auto& row) { return row.param.name; });

TEST_P(WholeServer, EveryDeviceStandsOnceUnderItsParent)
{
    EXPECT_THAT(all<ArrayController>(), SizeIs(2));
    Core::Device& first = inSlot("1");
    EXPECT_THAT(valuesOf(Core::children<Port>(first), ATTR_NAME_PORT_NAME), ElementsAre("1I", "2I", "1E"));

    const auto cages = Core::descendants<DriveCage>(first);
    ASSERT_THAT(valuesOf(cages, ATTR_NAME_PORT), ElementsAre("1I", "1E", "1E"));
    EXPECT_EQ(numbersOf(Core::descendants<PhysicalDrive>(first)), shifted({0, 1, 2, 3, 4}));
    EXPECT_EQ(numbersOf(Core::children<PhysicalDrive>(cages[0])), shifted({0, 1, 2}));
    EXPECT_EQ(numbersOf(Core::children<PhysicalDrive>(cages[2])), shifted({4}));

    ASSERT_THAT(all<Expander>(), SizeIs(1));
    ASSERT_THAT(all<SEP>(), SizeIs(1));
    ASSERT_THAT(all<TapeDrive>(), SizeIs(1));
    EXPECT_EQ(device<Expander>().GetParent(), cages[1]->GetParent());
    EXPECT_EQ(device<SEP>().GetParent(), cages[1]->GetParent());
    EXPECT_THAT(device<SEP>(), Has(ATTR_NAME_PRODUCT_ID, "GENERIC SEP     "));
    EXPECT_EQ(device<TapeDrive>().GetParent(), cages[2]);
    EXPECT_THAT(device<TapeDrive>(), Has(ATTR_NAME_BAY, "2"));

    EXPECT_THAT(all<LogicalDrive>(), SizeIs(2));
    EXPECT_THAT(valuesOf(all<NonKorvanePhysicalDrive>(), ATTR_NAME_SERIAL_NUMBER),
                ElementsAre("SAS1", "NVME1", "ATA1"));

    std::set<std::string> identifiers;
    for (const Core::DevicePtr& each : devices())
        EXPECT_TRUE(identifiers.insert(each->GetUniqueId()).second) << each->GetUniqueId();
}

TEST_P(WholeServer, AssociationsStayWithinTheirController)
{
    const auto mirror = Core::descendant<Array>(inSlot("1"));
    EXPECT_EQ(linkedDrives(*mirror, ASSOCIATION_DATA_DRIVE), shifted({0, 3}));
    EXPECT_EQ(linkedDrives(*mirror, ASSOCIATION_SPARE_DRIVE), shifted({2}));
    EXPECT_EQ(unassignedDrives(inSlot("1")), shifted({1, 4}));
    EXPECT_EQ(unassignedDrives(inSlot("2")), shifted({0}));
    EXPECT_THAT(Core::findAssociated(Core::descendant<PhysicalDrive>(inSlot("1")), ASSOCIATION_DATA_DRIVE),
                ElementsAre(mirror));

    for (const Core::DevicePtr& holder : devices()) {
        for (const Core::AssociationPtr& association : holder->Associations()) {
            for (const Core::DevicePtr& other : association->Devices())
                EXPECT_EQ(findControllerOrHBA(other), findControllerOrHBA(holder)) << association->GetName();
        }
    }
}

TEST_P(WholeServer, OnlyTheMountedLogicalDriveIsInUse)
{
    EXPECT_EQ(Core::descendant<LogicalDrive>(inSlot("1"))->GetVolumeUse(), LogicalDrive::VolumeUse::InUse);
    EXPECT_EQ(Core::descendant<LogicalDrive>(inSlot("2"))->GetVolumeUse(), LogicalDrive::VolumeUse::Free);
    EXPECT_THAT(Core::descendants<DiskExtent>(inSlot("1")), SizeIs(1));
}

TEST_P(WholeServer, RediscoveryKeepsTheObjectsAndChangesNothing)
{
    const Core::DeviceList before = devices();
    for (const Core::OperationReturn& result : root().Reenumerate())
        EXPECT_THAT(result, Succeeds());
    EXPECT_EQ(devices(), before);
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

/// A run that starts below the controller does not visit the storage volumes, whose association pass links them.
struct PartialRun {
    const char* name;
    void (*run)(Core::Device& array, Core::Device& logicalDrive);
};

constexpr PartialRun kPartialRuns[] = {
    {"ArrayReenumerated", [](Core::Device& array, Core::Device&) { (void)array.Reenumerate(); }},
    {"LogicalDriveReenumerated", [](Core::Device&, Core::Device& drive) { (void)drive.Reenumerate(); }},
    {"LogicalDriveRefreshed", [](Core::Device&, Core::Device& drive) { (void)drive.Refresh(); }},
};

TEST_F(DeviceTree, AMountedLogicalDriveStaysUndeletableAfterARunBelowItsController)
{
    for (const PartialRun& partial : kPartialRuns) {
        SCOPED_TRACE(partial.name);
        start(R"({"controllers": [{"slot": 1, "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}],
            "logicalDrives": [{"number": 1, "dataDrives": [0],
                               "partitions": [{"number": 1, "start": 2048, "sectors": 4096, "mountPoint": "/srv"}]}]}]})");
        Core::Device& array = device<Array>();
        Core::Device& drive = device<LogicalDrive>();
        ASSERT_EQ(device<LogicalDrive>().GetVolumeUse(), LogicalDrive::VolumeUse::InUse);

        partial.run(array, drive);
        EXPECT_EQ(device<LogicalDrive>().GetVolumeUse(), LogicalDrive::VolumeUse::InUse);
        EXPECT_FALSE(drive.HasOperation(OPERATION_WRITE_DELETE_LOGICAL_DRIVE));
        EXPECT_FALSE(array.HasOperation(OPERATION_WRITE_DELETE_ARRAY));
    }
}

TEST_F(DeviceTree, DrivesOutsideAControllerIdentifyThemselves)
{
    start(kServer);
    const auto drives = all<NonKorvanePhysicalDrive>();
    EXPECT_THAT(valuesOf(drives, ATTR_NAME_INTERFACE),
                ElementsAre(ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_NVME, ATTR_VALUE_INTERFACE_SATA));
    EXPECT_THAT(valuesOf(drives, ATTR_NAME_TOTAL_BLOCKS), ElementsAre("4000", "8000", "6000"));
    EXPECT_THAT(valuesOf(drives, ATTR_NAME_WWID), ElementsAre(SizeIs(16), "NVME1", SizeIs(16)));
}

// The SAS topology is read with CSMI requests. The NVMe driver does not take them, and an NVMe controller's node is not
// sent them; any other adapter is asked, and one whose driver answers them through its node keeps its enclosure.
TEST_F(DeviceTree, EveryAdapterButAnNvmeControllerIsAskedForItsSasTopology)
{
    const auto log = std::make_shared<Common::OutputStreamToBuffer>();
    Common::DebugLog::addSink(Core::SysMod::LogMask::kDiscovery, log);
    start(R"({"adapters": [
        {"drives": [{"kind": "sep"}, {"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "serial": "SAS1"}]},
        {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME1"}]}]})");
    Common::DebugLog::clearSinks();
    EXPECT_THAT(log->getBuffer(), testing::HasSubstr("CSMI GetPhysInfo returns"));
    EXPECT_THAT(log->getBuffer(), testing::Not(testing::HasSubstr("CSMI GetPhyInfo failed")));
    EXPECT_THAT(valuesOf(all<NonKorvanePhysicalDrive>(), ATTR_NAME_SERIAL_NUMBER), ElementsAre("SAS1", "NVME1"));

    // The CSMI adapter's node, on an adapter of each type.
    const std::string node =
        deviceWith<HostBusAdapter>({{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA}}).getDescriptor();
    const std::pair<const char*, std::size_t> kTypes[] = {{ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA, 1},
                                                          {ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA, 1},
                                                          {ATTR_VALUE_ADAPTER_TYPE_NVME, 0}};
    for (const auto& [type, enclosures] : kTypes) {
        SCOPED_TRACE(type);
        const auto adapter = std::make_shared<HostBusAdapter>(node);
        adapter->SetAttribute(ATTR_NAME_ADAPTER_TYPE, type);
        EXPECT_THAT(Operations::DiscoverStorageEnclosure().visit(*adapter), Succeeds());
        EXPECT_THAT(Core::children<StorageEnclosure>(*adapter), SizeIs(enclosures));
    }
}

TEST_F(DeviceTree, AnNvmeDriveReachedOnlyThroughItsScsiTranslationKeepsItsSerialNumberInItsIdentifier)
{
    constexpr std::uint8_t kNvmeIdentify = 0x06;
    constexpr std::uint8_t kInquiry = 0x12;
    constexpr std::uint8_t kDeviceIdentificationPage = 0x83;
    install(R"({"adapters": [
        {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME1", "scsiTranslation": true}]},
        {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME2", "scsiTranslation": true}]}]})");
    fail({Sim::Protocol::Nvme, kNvmeIdentify});
    fail({.protocol = Sim::Protocol::Scsi, .opcode = kInquiry, .where = [](const Sim::CommandRecord& command) {
              return command.cdb.size() > 2 && command.cdb[2] == kDeviceIdentificationPage;
          }});
    EnableAllOperations();
    reenumerate();

    const auto drives = all<NonKorvanePhysicalDrive>();
    EXPECT_THAT(valuesOf(drives, ATTR_NAME_INTERFACE),
                ElementsAre(ATTR_VALUE_INTERFACE_NVME, ATTR_VALUE_INTERFACE_NVME));
    EXPECT_THAT(valuesOf(drives, ATTR_NAME_UNIQUE_ID), ElementsAre("NONKVPD::NVME1", "NONKVPD::NVME2"));
}

TEST_F(DeviceTree, EachEnclosureBehindAnAdapterHoldsItsOwnDrives)
{
    startWithEnclosureDevices(machineFrom(R"({"adapters": [{"drives": [
        {"kind": "expander", "box": 1}, {"kind": "sep", "box": 1}, {"kind": "expander", "box": 2}, {"kind": "sep", "box": 2},
        {"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "serial": "NEAR"},
        {"port": "1I", "box": 2, "bay": 1, "blocks": 4000, "serial": "FAR"}]}]})"));

    EXPECT_THAT(valuesOf(all<NonKorvanePhysicalDrive>(), ATTR_NAME_SERIAL_NUMBER), ElementsAre("NEAR", "FAR"));
    ASSERT_THAT(all<StorageEnclosure>(), SizeIs(2));
    for (const auto& enclosure : all<StorageEnclosure>()) {
        EXPECT_THAT(Core::children<SEP>(enclosure), SizeIs(1));
        EXPECT_THAT(Core::children<NonKorvanePhysicalDrive>(enclosure), SizeIs(1));
    }
}

TEST_F(DeviceTree, AlarmBitsBecomeTheConditionOfAnEnclosure)
{
    start(R"({"controllers": [{"slot": 1, "enclosures": [
        {"port": "1I", "box": 1, "alarms": 25, "temperatureAlarms": 3},
        {"port": "1I", "box": 2, "alarms": 1, "temperatureAlarms": 2},
        {"port": "1I", "box": 3, "alarms": 25, "temperatureAlarms": 3, "validAlarms": 0}]}]})");

    const auto boxes = all<StorageEnclosure>();
    EXPECT_THAT(valuesOf(boxes, ATTR_NAME_FAN_STATUS),
                ElementsAre(ATTR_VALUE_FAN_STATUS_DEGRADED, ATTR_VALUE_FAN_STATUS_FAILURE, ""));
    EXPECT_THAT(valuesOf(boxes, ATTR_NAME_TEMPERATURE_STATUS),
                ElementsAre(ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION,
                            ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION, ""));
    EXPECT_THAT(valuesOf(boxes, ATTR_NAME_POWER_SUPPLY_STATUS),
                ElementsAre(ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED, ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT,
                            ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT));
}

TEST_F(DeviceTree, MixedModePortsShowTheirModesAndDrives)
{
    start(R"({"controllers": [{"slot": 1, "mixedMode": true,
        "ports": [{"name": "1I", "mode": 0, "pendingMode": 1}, {"name": "2I"}],
        "drives": [{"port": "2I", "box": 1, "bay": 1, "blocks": 2099200}, {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}]}]})");

    EXPECT_THAT(valuesOf(all<Port>(), ATTR_NAME_PORT_MODE),
                ElementsAre(ATTR_VALUE_PORT_MODE_KORVANE, ATTR_VALUE_PORT_MODE_MIXED));
    EXPECT_THAT(device<Port>(0), Has(ATTR_NAME_PENDING_PORT_MODE, ATTR_VALUE_PENDING_PORT_MODE_HBA));
    EXPECT_THAT(valuesOf(all<Port>(), ATTR_NAME_PORT_MODE_CHANGED),
                ElementsAre(ATTR_VALUE_PORT_MODE_CHANGED_TRUE, ATTR_VALUE_PORT_MODE_CHANGED_FALSE));
    EXPECT_THAT(linkedDrives(device<Port>(0), ASSOCIATION_PORT_DEVICE), ElementsAre(1));
    EXPECT_THAT(linkedDrives(device<Port>(1), ASSOCIATION_PORT_DEVICE), ElementsAre(0));
}

TEST_F(DeviceTree, ARemoteVolumeIsLinkedToTheOnlyExternalController)
{
    start(
        R"({"controllers": [{"slot": 1, "drives": [{"kind": "externalController", "port": "1E"}], "remoteVolumes": [{"number": 3}]}]})");

    EXPECT_THAT(device<RemoteVolume>(), Has(ATTR_NAME_VOLUME_NUMBER, "3"));
    EXPECT_THAT(Core::findAssociated(device<RemoteVolume>(), ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER),
                ElementsAre(device<ExternalArrayController>().GetOwner()));
}

TEST_F(DeviceTree, ADriveWithUnsupportedSectorsIsShownButNotOffered)
{
    start(R"({"controllers": [{"slot": 1, "features": {"nativeBlocks4K": false}, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "blockSize": 4096}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200}]}]})");

    EXPECT_THAT(numbersOf(all<PhysicalDrive4KN>()), ElementsAre(0));
    EXPECT_THAT(unassignedDrives(controller()), ElementsAre(1));
}

TEST_F(DeviceTree, PhysCarryTheirLinkRates)
{
    start(machineWithDrives(1));
    patch(bmic(0x15), 194, {2, 0});
    patch(bmic(0x15), 1224, {10, 1});
    reenumerate();

    EXPECT_THAT(valuesOf(all<Phy>(), ATTR_NAME_NEGOTIATED_LINK_RATE),
                ElementsAre(ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS, ATTR_VALUE_NEGOTIATED_LINK_RATE_PHY_DISABLED));
}

} // namespace
