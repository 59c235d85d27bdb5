#include "commands/transport/ata_device.h"
#include "commands/transport/bmic_device.h"
#include "commands/transport/csmi_device.h"
#include "commands/transport/logical_io_device.h"
#include "commands/transport/nvme_device.h"
#include "commands/transport/scsi_device.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "schema/addressed_device.h"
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
#include "tests/core/test_devices.h"
#include "tests/script/stand_in_device.h"

#include <gmock/gmock.h>

#include <type_traits>

using namespace Interface::Vocabulary;
using namespace Schema;
using Core::DevicePtr;
using std::make_shared;
using testing::ElementsAre;

namespace {

// No code but a device's restore may assign one device to another: neither a device of its own class, nor a slice of
// one of a derived class, through any class that it derives from. These fail to compile where one can.

template <typename Target, typename Source = Target>
constexpr bool kAssignable = std::is_assignable_v<Target&, const Source&> || std::is_assignable_v<Target&, Source&&>;

/// Neither the class nor what every device derives from takes a device of the class.
template <typename Class>
constexpr bool kUnassignable =
    !kAssignable<Class> && !kAssignable<Core::Device, Class> && !kAssignable<Core::DeviceComposite, Class>;

/// Nor do the bases that its device class puts between the two.
template <typename... Classes>
constexpr bool kUnassignableClasses = ((kUnassignable<Classes> &&
                                        !kAssignable<typename Classes::DeviceClass, Classes> &&
                                        !kAssignable<typename Classes::DeviceClass::CloneableInherit, Classes>)&&...);

static_assert(kUnassignableClasses<ArrayController, ExternalArrayController, FailedArrayController, HostBusAdapter,
                                   Port, Array, LogicalDrive, ParityGroup, MirrorGroup, PhysicalDrive, PhysicalDrive4KN,
                                   NonKorvanePhysicalDrive, TapeDrive, Phy, DriveCage, Expander, SEP, StorageEnclosure,
                                   StorageVolume, RemoteVolume, DiskExtent, ModRoot>);
static_assert(kUnassignableClasses<CoreTest::Root, CoreTest::Node>);
static_assert(kUnassignable<Testing::StandInDevice>);

// The classes that a device class derives from another.
static_assert(!kAssignable<PhysicalDrive, PhysicalDrive4KN>);
static_assert(!kAssignable<DriveGroup, ParityGroup> && !kAssignable<DriveGroup, MirrorGroup>);
static_assert(!kAssignable<Core::RootDevice, ModRoot> && !kAssignable<Core::RootDevice, CoreTest::Root>);

// Nor the transports that a device carries: they hold the node that it is reached through and, in a controller, the
// answer lengths that it has learned, so one device's assigned through them would send to another's node.
template <typename Transport, typename... Classes>
constexpr bool kUnassignableThrough = (!kAssignable<Transport, Classes> && ...);

static_assert(kUnassignableThrough<ConcreteBMICDevice, ArrayController>);
static_assert(kUnassignableThrough<ConcreteSCSIDevice, ArrayController, HostBusAdapter, LogicalDrive, PhysicalDrive,
                                   PhysicalDrive4KN, NonKorvanePhysicalDrive, TapeDrive, StorageVolume>);
static_assert(kUnassignableThrough<ConcreteATADevice, PhysicalDrive, PhysicalDrive4KN, NonKorvanePhysicalDrive>);
static_assert(kUnassignableThrough<ConcreteCSMIDevice, NonKorvanePhysicalDrive, SEP>);
static_assert(kUnassignableThrough<ConcreteNVMEDevice, NonKorvanePhysicalDrive>);
static_assert(kUnassignableThrough<ConcreteLogicalIODevice, LogicalDrive>);
static_assert(kUnassignableThrough<AddressedDevice, ExternalArrayController, Expander, SEP>);
// A device with one transport is also reached through the descriptor that all of them share.
static_assert(kUnassignableThrough<AddressedTransport, HostBusAdapter, TapeDrive, StorageVolume, Expander,
                                   ExternalArrayController>);

std::string descriptor(const std::string& node)
{
    std::vector<std::string> fields(27);
    fields[3] = node;
    return Common::join(fields, "\r\n");
}

TEST(DeviceRestore, TakesBackWhatEachLevelOfTheClassHoldsAndKeepsTheTree)
{
    constexpr std::uint8_t kOpcode = 0x11;
    const DevicePtr root = make_shared<ModRoot>();
    const auto controller = make_shared<ArrayController>(descriptor("/dev/sg0"), 32, 128, "K");
    const auto logicalDrive = make_shared<LogicalDrive>(0, "");
    const auto group = make_shared<ParityGroup>(1, std::vector<std::uint16_t>{4, 5});
    root->AddDevice(controller);
    controller->AddDevice(logicalDrive);
    logicalDrive->AddDevice(group);
    controller->setBufferSize(kOpcode, 600);
    const DevicePtr controllerCopy = controller->Clone();
    const DevicePtr groupCopy = group->Clone();

    // What a read may change: an attribute, the answer lengths that the controller has learned, and the members of a
    // group, which a rediscovery takes over.
    controller->SetAttribute(ATTR_NAME_STATUS, "changed");
    controller->setBufferSize(kOpcode, 1536);
    controller->markBufferSizeProbed(kOpcode);
    EXPECT_FALSE(logicalDrive->AddDevice(make_shared<ParityGroup>(1, std::vector<std::uint16_t>{6})));
    ASSERT_THAT(group->GetPhysicalDrives(), ElementsAre(6));

    controller->RestoreFrom(*controllerCopy);
    group->RestoreFrom(*groupCopy);
    EXPECT_EQ(controller->Attributes(), controllerCopy->Attributes());
    EXPECT_EQ(controller->getBufferSize(kOpcode), 600u);
    EXPECT_FALSE(controller->isBufferSizeProbed(kOpcode));
    EXPECT_THAT(group->GetPhysicalDrives(), ElementsAre(4, 5));
    EXPECT_EQ(group->GetType(), ATTR_VALUE_TYPE_PARITY_GROUP);

    // The copies have no parent or children; the restored devices keep theirs.
    EXPECT_EQ(controller->GetParent(), root);
    EXPECT_THAT(controller->Children(), ElementsAre(logicalDrive));
    EXPECT_EQ(group->GetParent(), logicalDrive);
    EXPECT_THAT(logicalDrive->Children(), ElementsAre(group));
    EXPECT_EQ(group->GetUniqueId(), "AC:K,LD:0,PG:1");
}

} // namespace
