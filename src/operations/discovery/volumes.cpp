#include "operations/discovery/volumes.h"

#include "os/discovery/volumes/volume_geometry.h"
#include "os/iterators.h"
#include "schema/volume/disk_extent.h"
#include "schema/volume/remote_volume.h"

using namespace Interface::Vocabulary;
namespace BusType = Core::SysMod::BusType;

namespace Operations {
namespace {

constexpr std::pair<std::string_view, const char*> kBusTypes[] = {
    {BusType::kRaid, ATTR_VALUE_VOLUME_BUS_TYPE_RAID},
    {BusType::kScsi, ATTR_VALUE_VOLUME_BUS_TYPE_SCSI},
    {BusType::kScsiPassthrough, ATTR_VALUE_VOLUME_BUS_TYPE_SCSI},
    {BusType::kNvme, ATTR_VALUE_VOLUME_BUS_TYPE_NVME},
    {BusType::kAta, ATTR_VALUE_VOLUME_BUS_TYPE_ATA},
};

const char* busTypeValue(std::string_view busType)
{
    for (const auto& [name, value] : kBusTypes) {
        if (name == busType)
            return value;
    }
    return ATTR_VALUE_VOLUME_BUS_TYPE_OTHER;
}

const char* volumeInUseValue(std::string_view inUse)
{
    if (inUse == Core::SysMod::InUse::kYes)
        return ATTR_VALUE_VOLUME_IN_USE_TRUE;
    return inUse == Core::SysMod::InUse::kNo ? ATTR_VALUE_VOLUME_IN_USE_FALSE : ATTR_VALUE_VOLUME_IN_USE_UNKNOWN;
}

void publishGeometry(Core::Device& volume, const Core::SysMod::VolumeGeometry& geometry)
{
    const std::pair<const char*, std::optional<std::uint64_t>> measures[] = {
        {ATTR_NAME_USEABLE_BLOCKS, geometry.sizeInBlocks()},
        {ATTR_NAME_BLOCK_SIZE, geometry.logicalBlockSize},
        {ATTR_NAME_NATIVE_BLOCK_SIZE, geometry.physicalBlockSize},
        {ATTR_NAME_CYLINDERS, geometry.cylinders},
        {ATTR_NAME_HEADS, geometry.heads},
        {ATTR_NAME_SECTORS, geometry.sectorsPerTrack},
    };
    for (const auto& [name, value] : measures) {
        if (value)
            volume.SetAttribute(name, std::to_string(*value));
    }
}

Core::OperationReturn discoverVolumes(Core::Device& adapter, const std::string& adapterDescriptor)
{
    for (const std::string& descriptor : BlockDeviceList(adapterDescriptor)) {
        const auto fields = Core::SysMod::splitDescriptor(descriptor);
        const auto volume =
            std::make_shared<Schema::StorageVolume>(descriptor, fields.uniqueId, fields.model, fields.serialNumber);
        volume->AddAttribute(ATTR_NAME_DRIVE_ACCESS_NAME, fields.osName);
        volume->SetAttribute(ATTR_NAME_VOLUME_BUS_TYPE, busTypeValue(fields.busType));
        volume->SetAttribute(ATTR_NAME_VOLUME_IN_USE, volumeInUseValue(fields.inUse));
        publishGeometry(*volume, Core::SysMod::getVolumeGeometry(descriptor));
        adapter.AddDevice(volume);
    }
    return Core::success();
}

} // namespace

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController& controller)
{
    return discoverVolumes(controller, controller.ConcreteSCSIDevice::getDescriptor());
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter& adapter)
{
    return discoverVolumes(adapter, adapter.getDescriptor());
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume& volume)
{
    for (const Core::SysMod::PartitionInfo& part : PartitionList(volume.getDescriptor()))
        volume.AddDevice(
            std::make_shared<Schema::DiskExtent>(part.partitionNumber, part.start, part.size, part.mountPoints));
    return Core::success();
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController& controller)
{
    const LogicalDeviceIterator devices(controller.ConcreteSCSIDevice::getDescriptor());
    for (const std::string& descriptor : devices.external) {
        const auto volume = std::make_shared<Schema::RemoteVolume>();
        volume->AddAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, Core::SysMod::splitDescriptor(descriptor).uniqueId);
        volume->AddAttribute(ATTR_NAME_VOLUME_NUMBER, std::to_string(Core::SysMod::getLogicalDriveNumber(descriptor)));
        controller.AddDevice(volume);
    }
    return Core::success();
}

} // namespace Operations
