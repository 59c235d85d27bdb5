#include "operations/discovery/drives/non_korvane_drives.h"

#include "core/device_queries.h"
#include "operations/discovery/drives/drive_identification.h"
#include "operations/info/drive/marketing_capacity.h"
#include "os/iterators.h"
#include "schema/drive/non_korvane_physical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;
namespace BusType = Core::SysMod::BusType;

namespace Operations {
namespace {

using Drive = Schema::NonKorvanePhysicalDrive;

std::optional<DriveIdentity> identifyOverBus(Drive& drive, const std::string& busType)
{
    if (busType == BusType::kScsi)
        return identifyScsiDrive(drive);
    if (busType == BusType::kScsiPassthrough || busType == BusType::kAta)
        return identifyAtaDrive(drive);
    if (busType == BusType::kNvme)
        return identifyNvmeDrive(drive);
    return std::nullopt;
}

void addDrive(Core::Device& parent, const std::string& descriptor, const std::string& nvmeDescriptor,
              const std::string& busType)
{
    const auto drive = std::make_shared<Drive>(descriptor, nvmeDescriptor);
    const std::optional<DriveIdentity> identity = identifyOverBus(*drive, busType);
    if (!identity)
        return;

    drive->SetIdentifier(identity->identifier);
    drive->AddAttribute(ATTR_NAME_WWID, identity->identifier);
    drive->AddAttribute(ATTR_NAME_INTERFACE, identity->interface);
    drive->AddAttribute(ATTR_NAME_DRIVE_MODEL, identity->model);
    drive->AddAttribute(ATTR_NAME_SERIAL_NUMBER, identity->serialNumber);
    drive->AddAttribute(ATTR_NAME_FIRMWARE_REVISION, identity->firmwareRevision);
    if (const auto& capacity = identity->capacity) {
        drive->AddAttribute(ATTR_NAME_BLOCK_SIZE, std::to_string(capacity->blockSize));
        drive->AddAttribute(ATTR_NAME_TOTAL_BLOCKS, std::to_string(capacity->blocks));
        drive->AddAttribute(ATTR_NAME_MARKETING_BLOCKS, marketingCapacity(*drive));
    }
    parent.AddDevice(drive);
}

bool hasDrivesInEnclosures(const Schema::HostBusAdapter& adapter)
{
    const auto enclosures = Core::children<Schema::StorageEnclosure>(adapter);
    return std::any_of(enclosures.begin(), enclosures.end(),
                       [](const auto& enclosure) { return !enclosure->GetDeviceDescriptors().empty(); });
}

} // namespace

Core::OperationReturn DiscoverNonKorvanePhysicalDrive::visit(Schema::HostBusAdapter& adapter)
{
    if (hasDrivesInEnclosures(adapter))
        return Core::success();

    const bool isNvme = adapter.HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_NVME);
    for (const std::string& descriptor : BlockDeviceList(adapter.getDescriptor())) {
        Core::SysMod::DescriptorFields drive = Core::SysMod::splitDescriptor(descriptor);
        // A block device is listed without a route or an address; SCSI commands reach it through its own node.
        if (drive.busType == BusType::kScsi)
            drive.setRoute(Core::SysMod::Route::ScsiGeneric);
        addDrive(adapter, Core::SysMod::joinDescriptor(drive), adapter.getDescriptor(),
                 isNvme ? BusType::kNvme : drive.busType);
    }
    return Core::success();
}

Core::OperationReturn DiscoverNonKorvanePhysicalDrive::visit(Schema::StorageEnclosure& enclosure)
{
    for (const std::string& descriptor : enclosure.GetDeviceDescriptors())
        addDrive(enclosure, descriptor, descriptor, BusType::kScsi);
    return Core::success();
}

} // namespace Operations
