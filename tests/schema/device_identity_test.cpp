#include "commands/payloads/controller_identity.h"
#include "common/text.h"
#include "core/device_factory.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/drive_group.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/external_array_controller.h"
#include "schema/controller/failed_array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/controller/port.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/phy.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "schema/mod_root.h"
#include "schema/volume/disk_extent.h"
#include "schema/volume/remote_volume.h"
#include "schema/volume/storage_volume.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Schema;
using Core::DevicePtr;
using std::make_shared;
using testing::ElementsAre;

namespace {

std::string descriptor(const std::string& node, int deviceNumber = 0)
{
    std::vector<std::string> fields(27);
    fields[3] = node;
    fields[19] = std::to_string(deviceNumber);
    return Common::join(fields, "\r\n");
}

std::shared_ptr<Array> arrayOf(std::uint16_t number, std::vector<int> dataDrives, std::vector<int> logicalDrives = {})
{
    Array::Description description;
    description.number = number;
    for (const int drive : dataDrives)
        description.dataDrives.set(drive);
    for (const int drive : logicalDrives)
        description.logicalDrives.set(drive);
    return make_shared<Array>(description);
}

DevicePtr with(DevicePtr device, Core::Criteria attributes)
{
    for (const auto& [name, value] : attributes)
        device->SetAttribute(name, value);
    return device;
}

DevicePtr outsideDrive(const std::string& node, const std::string& identifier)
{
    auto drive = make_shared<NonKorvanePhysicalDrive>(descriptor(node), "");
    drive->SetIdentifier(identifier);
    return drive;
}

using Members = std::vector<std::uint16_t>;

struct DeviceTree : testing::Test {
    DeviceTree() { root->AddDevice(controller); }

    DevicePtr root = make_shared<ModRoot>();
    std::shared_ptr<ArrayController> controller = make_shared<ArrayController>(descriptor("/dev/sg0"), 32, 128, "K");
};

TEST_F(DeviceTree, EveryClassBuildsItsIdentifierAndRecognisesOnlyItself)
{
    const struct {
        DevicePtr device;
        const char* id;
        DevicePtr sibling;
    } cases[] = {
        {make_shared<PhysicalDrive>("", 5, DriveType::Data), "AC:K,PD:5",
         make_shared<PhysicalDrive>("", 6, DriveType::Data)},
        {make_shared<TapeDrive>("", 5), "AC:K,TD:5", make_shared<TapeDrive>("", 6)},
        {make_shared<SEP>(descriptor("a", 5)), "AC:K,S:5", make_shared<SEP>(descriptor("b", 5))},
        {make_shared<Expander>(descriptor("a", 5)), "AC:K,E:5", make_shared<Expander>(descriptor("b", 5))},
        {make_shared<ExternalArrayController>(descriptor("a", 5)), "AC:K,EAC:5",
         make_shared<ExternalArrayController>(descriptor("b", 5))},
        {make_shared<StorageEnclosure>(0, "", "ABC10", 0), "AC:K,SE:ABC10",
         make_shared<StorageEnclosure>(0, "", "abc10", 0)},
        {make_shared<DriveCage>(1, 12, "1I", PhysicalDriveMap()), "AC:K,DC:1121I",
         make_shared<DriveCage>(11, 2, "1I", PhysicalDriveMap())},
        {make_shared<Phy>(5), "AC:K,PY:5", make_shared<Phy>(6)},
        {arrayOf(3, {0}), "AC:K,A:3", arrayOf(3, {1})},
        {make_shared<LogicalDrive>(5, ""), "AC:K,LD:5", make_shared<LogicalDrive>(50, "")},
        {make_shared<ParityGroup>(5, Members{}), "AC:K,PG:5", make_shared<ParityGroup>(6, Members{})},
        {make_shared<MirrorGroup>(5, Members{}), "AC:K,MG:5", make_shared<MirrorGroup>(6, Members{})},
        {make_shared<StorageVolume>("", "600A", "", "S"), "AC:K,SV:600A",
         make_shared<StorageVolume>("", "600B", "", "S")},
        {make_shared<StorageVolume>("", "", "", " S1 "), "AC:K,SV:VSN_S1",
         make_shared<StorageVolume>("", "", "", "S2")},
        {make_shared<StorageVolume>("123456789", "", "", ""), "AC:K,SV:CHK_3421780262",
         make_shared<StorageVolume>("1", "", "", "")},
        {with(make_shared<RemoteVolume>(), {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "U"}, {ATTR_NAME_VOLUME_NUMBER, "5"}}),
         "RV:U,V:5", make_shared<RemoteVolume>()},
        {outsideDrive("a", "5000C5"), "NONKVPD:5000C5", outsideDrive("a", "5000c5")},
        {outsideDrive("a", ""), "NONKVPD:", outsideDrive("b", "")},
        {make_shared<FailedArrayController>("T"), "FAC:T", make_shared<FailedArrayController>("T2")},
        {make_shared<ArrayController>("", 32, 128, "L"), "AC:L", make_shared<ArrayController>("", 32, 128, "M")},
        {make_shared<HostBusAdapter>(""),
         "HBA::Fallthru:", with(make_shared<HostBusAdapter>(""), {{ATTR_NAME_PCI_BUS, "3"}})},
        {make_shared<DiskExtent>(1, 0, 8, ""), ",DE:1", make_shared<DiskExtent>(10, 0, 8, "")},
    };
    for (const auto& [device, id, sibling] : cases) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(device->GetUniqueId().starts_with("AC:K")) << "it has no anchor yet";
        ASSERT_TRUE(controller->AddDevice(device)) << "taken for a device of another class";
        EXPECT_EQ(device->GetValueFor(ATTR_NAME_UNIQUE_ID), id);
        EXPECT_TRUE(device->Clone()->IsSame(device.get()));
        EXPECT_FALSE(sibling->IsSame(device.get()));
        EXPECT_FALSE(device->IsSame(nullptr));
    }
}

TEST_F(DeviceTree, IdentifiersHangOnTheRightAnchor)
{
    const DevicePtr chain[] = {make_shared<StorageEnclosure>(0, "", "E", 0),
                               make_shared<PhysicalDrive>("", 7, DriveType::Data), make_shared<Phy>(1)};
    DevicePtr parent = controller;
    for (const DevicePtr& device : chain)
        std::exchange(parent, device)->AddDevice(device);
    EXPECT_EQ(parent->GetUniqueId(), "AC:K,PD:7,PY:1");

    const auto adapter = with(make_shared<HostBusAdapter>(""), {{ATTR_NAME_WWN_PORT, "W"}});
    const auto volume = make_shared<StorageVolume>("", "V", "", "");
    const auto extent = make_shared<DiskExtent>(2, 0, 1ULL << 32, "");
    root->AddDevice(adapter);
    adapter->AddDevice(volume);
    volume->AddDevice(extent);
    EXPECT_EQ(extent->GetUniqueId(), "HBA:W,SV:V,DE:2");
    EXPECT_EQ(extent->GetValueFor(ATTR_NAME_DISK_EXTENT_SIZE), "4294967296");
    EXPECT_EQ(extent->GetValueFor(ATTR_NAME_DISK_EXTENT_MOUNT_POINT), "Offline");
}

TEST(HostBusAdapter, IsKnownByTheBestAttributePresent)
{
    const auto idWith = [](Core::Criteria attributes) {
        return with(make_shared<HostBusAdapter>(""), attributes)->GetUniqueId();
    };
    EXPECT_EQ(idWith({{ATTR_NAME_WWN_PORT, ""}, {ATTR_NAME_PCI_BUS, "3"}}), "HBA:");
    EXPECT_EQ(idWith({{ATTR_NAME_SAS_ADDRESS, Core::AttributeValueList{"A", "B"}}}), "HBA:A");
    EXPECT_EQ(idWith({{ATTR_NAME_SAS_ADDRESS, "no list"}, {ATTR_NAME_PCI_BUS, "3"}}), "HBA:");
    EXPECT_EQ(idWith({{ATTR_NAME_PCI_BUS, "3"}, {ATTR_NAME_PCI_FUNCTION, "1"}, {ATTR_NAME_DEVICE_ID, "9"}}), "HBA:3_1");
    EXPECT_EQ(idWith({{ATTR_NAME_PCI_DOMAIN, "0"}}), "HBA:0_");
    EXPECT_EQ(idWith({{ATTR_NAME_SUBSYSTEM_ID, "8"}, {ATTR_NAME_MARKETING_NAME, "N"}}), "HBA:8");
}

TEST_F(DeviceTree, ArraysStandAfterAllOtherChildrenAndPortsAreNeverMerged)
{
    controller->AddDevice(arrayOf(0, {0}));
    controller->AddDevice(make_shared<Port>(2));
    controller->AddDevice(arrayOf(1, {1}));
    controller->AddDevice(make_shared<PhysicalDrive>("", 5, DriveType::Unassigned));
    controller->AddDevice(make_shared<Port>(2));

    std::vector<std::string> ids;
    for (const DevicePtr& child : controller->Children())
        ids.push_back(child->GetUniqueId());
    EXPECT_THAT(ids, ElementsAre("AC:K,Port:2", "AC:K,PD:5", "AC:K,Port:2", "AC:K,A:0", "AC:K,A:1"));
}

TEST_F(DeviceTree, ARediscoveredDriveKeepsItsNodeAndForgetsOldAttributes)
{
    const auto drive = make_shared<PhysicalDrive>("old", 5, DriveType::Unassigned);
    controller->AddDevice(with(drive, {{ATTR_NAME_SERIAL_NUMBER, "stale"}}));

    EXPECT_FALSE(controller->AddDevice(make_shared<PhysicalDrive>("new", 5, DriveType::PlannedSpare)));
    EXPECT_EQ(drive->GetDriveType(), DriveType::PlannedSpare);
    EXPECT_EQ(drive->GetValueFor(ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_DRIVE_TYPE_SPARE);
    EXPECT_EQ(drive->GetValueFor(ATTR_NAME_UNIQUE_ID), "AC:K,PD:5");
    EXPECT_FALSE(drive->HasAttribute(ATTR_NAME_SERIAL_NUMBER));
    EXPECT_EQ(drive->ConcreteSCSIDevice::getDescriptor(), "old");
}

TEST_F(DeviceTree, ARediscoveredControllerTakesOverTheNewFlags)
{
    controller->SetControllerState(ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
    ASSERT_EQ(controller->GetValueFor(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_NOT_OK);

    auto identify = Common::copy_ptr<IDENTIFY_CONTROLLER>::zeroed();
    identify.bytes()[123] = 0x02;
    identify.bytes()[145] = 0x90;
    identify.bytes()[184] = 0x01;
    const auto again = make_shared<ArrayController>("", 32, 128, "K");
    again->UpdateIdentifyFlags(identify, true);
    root->AddDevice(again);

    EXPECT_FALSE(controller->HasAttribute(ATTR_NAME_STATUS));
    EXPECT_FALSE(controller->IsRAID5Supported());
    EXPECT_TRUE(controller->IsADMSupported());
    EXPECT_TRUE(controller->IsSplitMirrorSupported());
    EXPECT_TRUE(controller->IsLargeLogicalDriveSupported());
    EXPECT_FALSE(controller->IsMoreControllerFlagsBit5Set());
    EXPECT_FALSE(controller->IsExtendedDriveMapSupported());
}

TEST_F(DeviceTree, RediscoveredContainersTakeOverTheirNewContents)
{
    const auto enclosure = make_shared<StorageEnclosure>(0, "", "E", 0x10);
    const auto cage = make_shared<DriveCage>(0, 1, "1I", PhysicalDriveMap());
    const auto group = make_shared<MirrorGroup>(0, Members{1, 2});
    enclosure->AddPortBox({0, 1});
    for (const DevicePtr& device : std::initializer_list<DevicePtr>{enclosure, cage, group})
        controller->AddDevice(device);

    const auto enclosureAgain = make_shared<StorageEnclosure>(0, "", "E", 0x25);
    enclosureAgain->AddPortBox({1, 2});
    enclosureAgain->SetContents(make_shared<SEP>(""), {"added drive"});
    PhysicalDriveMap drives;
    drives.set(9);
    controller->AddDevice(enclosureAgain);
    controller->AddDevice(make_shared<DriveCage>(0, 1, "1I", drives));
    controller->AddDevice(make_shared<MirrorGroup>(0, Members{4, 3}));

    EXPECT_THAT(enclosure->GetPortBoxList(), ElementsAre(PortBox{1, 2}));
    EXPECT_EQ(enclosure->GetLocation(), 0x25);
    EXPECT_EQ(enclosure->GetSEP(), enclosureAgain->GetSEP());
    EXPECT_THAT(enclosure->GetDeviceDescriptors(), ElementsAre("added drive"));
    EXPECT_TRUE(cage->GetDriveMap().test(9));
    EXPECT_THAT(group->GetPhysicalDrives(), ElementsAre(4, 3));
}

TEST_F(DeviceTree, AnArrayStaysItselfWhileItsDrivesOrItsLogicalDrivesDo)
{
    const auto array = arrayOf(0, {0, 1}, {0});
    EXPECT_TRUE(arrayOf(1, {0, 1}, {0, 1})->IsSame(array.get()));
    EXPECT_FALSE(arrayOf(0, {1, 2}, {1})->IsSame(array.get()));
    EXPECT_FALSE(arrayOf(0, {2, 3}, {0})->IsSame(array.get()));

    controller->AddDevice(array);
    array->SetChanged(true);
    EXPECT_FALSE(controller->AddDevice(arrayOf(4, {0, 1, 2}, {0})));
    EXPECT_THAT(array->GetDataDriveMap().drives(), ElementsAre(0, 1, 2));
    EXPECT_EQ(array->GetValueFor(ATTR_NAME_UNIQUE_ID), "AC:K,A:4");
    EXPECT_FALSE(array->IsChanged());
}

TEST(PhysicalDrive4KN, IsVisitedAndClonedAsAPlainDriveButKeepsItsType)
{
    struct DriveVisitor : Core::VisitorDevice, VisitorPhysicalDrive {
        using Core::VisitorDevice::visit;
        Core::OperationReturn visit(PhysicalDrive&) override { return Core::success(); }
    } visitor;

    const DevicePtr clone = make_shared<PhysicalDrive4KN>("", 3, DriveType::Native4K)->Clone();
    EXPECT_EQ(clone->GetType(), ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
    EXPECT_TRUE(clone->Accept(visitor).IsSuccess());
    EXPECT_EQ(TapeDrive("", 3).Accept(visitor).GetStatus(), ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

TEST(ModRoot, IsWhatTheFactoryMakesOnceInstalled)
{
    ModRoot::InstallInFactory();
    const DevicePtr root = Core::DeviceFactory::GetRoot();
    ASSERT_TRUE(std::dynamic_pointer_cast<ModRoot>(root));
    EXPECT_EQ(root->GetType(), ATTR_VALUE_TYPE_MOD_ROOT);
    EXPECT_TRUE(root->CloneTree()->IsSame(root.get()));
    EXPECT_FALSE(ModRoot().IsSame(root.get()));
}

} // namespace
