#include "sim/model/machine.h"

#include "common/format.h"
#include "os/discovery/adapter_predicate.h"
#include "os/discovery/driver_names.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Sim {
namespace {

using Fault = std::optional<std::string>;

constexpr std::uint8_t kFirstPciBus = 3;

std::string defaultModel(const Device& device)
{
    switch (device.kind) {
    case DeviceKind::Disk:
        return device.isSolidState() ? "SOLID STATE" : "HARD DISK";
    case DeviceKind::Tape:
        return "TAPE DRIVE";
    case DeviceKind::Sep:
        return "GENERIC SEP";
    case DeviceKind::Expander:
        return "EXPANDER";
    case DeviceKind::ExternalController:
        return "EXTERNAL ARRAY";
    }
    return {};
}

std::string numbered(const char* prefix, unsigned number)
{
    return Common::format("%s%04u", prefix, number);
}

/// An address that ends in the device number, or in the next one that no device of the adapter has.
SasAddress freeSasAddress(Adapter& adapter, unsigned deviceNumber)
{
    SasAddress address{0x50, 0x07, 0x65, 0x81, 0, adapter.pciBus};
    do
        putBig(address, 6, 2, deviceNumber++);
    while (adapter.findDevice(address));
    return address;
}

Fault completeDevices(Adapter& adapter)
{
    std::set<unsigned> numbers;
    unsigned next = 0;
    for (Device& device : adapter.devices) {
        device.number = device.fixedNumber.value_or(next);
        next = device.number + 1;
        if (!numbers.insert(device.number).second)
            return "two devices have the number " + std::to_string(device.number);

        if (device.model.empty())
            device.model = defaultModel(device);
        if (isAllZero(device.sasAddress))
            device.sasAddress = freeSasAddress(adapter, device.number);
        if (device.serial.empty())
            device.serial = numbered("PD", adapter.pciBus) + numbered("", getBig(device.sasAddress, 6, 2));
    }
    return std::nullopt;
}

void addPort(Controller& controller, const std::string& name)
{
    auto& ports = controller.ports;
    if (std::none_of(ports.begin(), ports.end(), [&](const Port& port) { return port.name == name; }))
        ports.emplace_back().name = name;
}

void completePorts(Controller& controller)
{
    if (controller.ports.empty()) {
        addPort(controller, "1I");
        addPort(controller, "2I");
    }
    for (const Enclosure& enclosure : controller.enclosures)
        addPort(controller, enclosure.port);
    std::stable_partition(controller.ports.begin(), controller.ports.end(),
                          [](const Port& port) { return !port.isExternal(); });
}

Enclosure& enclosureOf(Controller& controller, const Device& device)
{
    for (Enclosure& enclosure : controller.enclosures) {
        if (enclosure.holds(device))
            return enclosure;
    }
    Enclosure& enclosure = controller.enclosures.emplace_back();
    enclosure.port = device.port;
    enclosure.box = device.box;
    return enclosure;
}

void completeEnclosures(Controller& controller)
{
    for (const Device& device : controller.devices) {
        Enclosure& enclosure = enclosureOf(controller, device);
        enclosure.bays = std::max(enclosure.bays, device.bay);
    }
    for (Enclosure& enclosure : controller.enclosures) {
        if (enclosure.serial.empty())
            enclosure.serial = numbered("EN", controller.pciBus) + enclosure.port + std::to_string(enclosure.box);
    }
}

/// Where a logical drive without a stated extent begins: at 0, unless one listed before it is there already, and then
/// behind all those on its drives.
std::uint64_t nextFreeOffset(const Controller& controller, const LogicalDrive& drive)
{
    bool startIsTaken = false;
    std::uint64_t end = 0;
    for (const LogicalDrive* other = controller.logicalDrives.data(); other != &drive; ++other) {
        if (std::ranges::any_of(drive.dataDrives, [&](unsigned number) { return other->usesDataDrive(number); })) {
            startIsTaken |= other->offset == 0;
            end = std::max(end, other->offset + other->blocksPerDrive);
        }
    }
    return startIsTaken ? end : 0;
}

/// As many whole stripes as the smallest drive has room for.
std::uint64_t largestSize(const Controller& controller, const LogicalDrive& drive)
{
    std::optional<std::uint64_t> usable;
    for (const unsigned number : drive.dataDrives) {
        if (const Device* device = controller.findDevice(number))
            usable = std::min(device->usableBlocks(), usable.value_or(device->usableBlocks()));
    }
    const std::uint64_t room = std::max(usable.value_or(0), drive.offset) - drive.offset;
    return room / drive.stripInBlocks() * drive.stripInBlocks() * drive.dataDriveCount();
}

/// The firmware lays a volume out in blocks of its drives' size, and keeps no volume on drives of another size.
Fault settleBlockSize(const Controller& controller, LogicalDrive& drive)
{
    for (const unsigned number : drive.dataDrives) {
        const Device* device = controller.findDevice(number);
        if (!device)
            continue;
        if (drive.blockSize == LogicalDrive::kBlockSizeOfItsDrives)
            drive.blockSize = device->blockSize;
        else if (device->blockSize != drive.blockSize)
            return Common::format("data drive %u has blocks of %u bytes, the volume of %u", number, device->blockSize,
                                  drive.blockSize);
    }
    if (drive.blockSize == LogicalDrive::kBlockSizeOfItsDrives)
        drive.blockSize = BlockStore::kSectorSize;
    return std::nullopt;
}

Fault completeLogicalDrive(Controller& controller, LogicalDrive& drive)
{
    if (drive.number >= controller.maxLogicalDrives || controller.findLogicalDrive(drive.number) != &drive)
        return "the number is in use or above maxLogicalDrives";
    if (const Fault fault = settleBlockSize(controller, drive))
        return fault;
    if (drive.sectorsPerTrack == 0 || drive.blockSize == 0 || drive.blockSize % BlockStore::kSectorSize != 0)
        return "the track is empty, or the block size not a multiple of 512";
    if (drive.stripInBlocks() == 0 || drive.stripBlocks % drive.sectorsPerBlock() != 0)
        return "the strip does not hold whole blocks";
    if (drive.dataDriveCount() == 0)
        return "the number of data drives does not suit the RAID level";
    if (drive.sizeMiB != 0)
        drive.blocks = drive.inWholeCylinders((std::uint64_t{std::exchange(drive.sizeMiB, 0)} << 20) / drive.blockSize);

    std::sort(drive.dataDrives.begin(), drive.dataDrives.end());
    std::sort(drive.spareDrives.begin(), drive.spareDrives.end());
    if (drive.offset == 0 && drive.blocksPerDrive == 0)
        drive.offset = nextFreeOffset(controller, drive);
    if (drive.blocks == 0)
        drive.blocks = drive.inWholeCylinders(largestSize(controller, drive));
    if (drive.blocks == 0)
        return "there is no room left for it";
    if (drive.blocksPerDrive == 0)
        drive.blocksPerDrive = drive.neededBlocksPerDrive();
    if (isAllZero(drive.identifier))
        drive.identifier = controller.newVolumeIdentifier();
    return controller.findExtentFault(drive);
}

/// Only the drivers of array controllers present one; any other would make it a plain adapter.
bool drivesArrayControllers(const std::string& driver)
{
    using namespace Interface::SysMod::Discovery;
    const auto listed = StorageAdapterDriverWhiteList().find(driver);
    const bool isListed = listed != StorageAdapterDriverWhiteList().end() &&
                          (listed->second == CISS_CONTROLLER || listed->second == AACRAID_CONTROLLER);
    return isListed || driver == Core::SysMod::Driver::kVirtualController;
}

Fault completeController(Controller& controller)
{
    if (!drivesArrayControllers(controller.driver))
        return "\"" + controller.driver + "\" is no driver of array controllers";
    for (const Device& device : controller.devices) {
        if (device.number >= controller.maxPhysicalDrives)
            return "device number " + std::to_string(device.number) + " is not below maxPhysicalDrives";
    }
    completeEnclosures(controller);
    completePorts(controller);
    for (LogicalDrive& drive : controller.logicalDrives) {
        if (const Fault fault = completeLogicalDrive(controller, drive))
            return "logical drive " + std::to_string(drive.number + 1) + ": " + *fault;
    }
    return std::nullopt;
}

Fault handOutPciBuses(const std::vector<Adapter*>& adapters)
{
    std::set<unsigned> taken;
    for (const Adapter* adapter : adapters) {
        if (adapter->pciBus != 0 && !taken.insert(adapter->pciBus).second)
            return "two adapters are on PCI bus " + std::to_string(adapter->pciBus);
    }
    std::uint8_t next = kFirstPciBus;
    for (Adapter* adapter : adapters) {
        for (; adapter->pciBus == 0; ++next) {
            if (next == 0)
                return "there are more adapters than PCI buses";
            if (!taken.contains(next))
                adapter->pciBus = next;
        }
    }
    return std::nullopt;
}

std::string inSlot(const Adapter& adapter, const std::string& fault)
{
    return "slot " + std::to_string(adapter.slot) + ": " + fault;
}

} // namespace

std::optional<std::string> completeMachine(Machine& machine)
{
    std::vector<Adapter*> adapters;
    for (Controller& controller : machine.controllers)
        adapters.push_back(&controller);
    for (Adapter& adapter : machine.adapters)
        adapters.push_back(&adapter);
    if (Fault fault = handOutPciBuses(adapters))
        return fault;

    for (Adapter* adapter : adapters) {
        if (adapter->serial.empty())
            adapter->serial = numbered("SN", adapter->slot);
        if (const Fault fault = completeDevices(*adapter))
            return inSlot(*adapter, *fault);
    }
    for (Controller& controller : machine.controllers) {
        if (const Fault fault = completeController(controller))
            return inSlot(controller, *fault);
    }
    return std::nullopt;
}

} // namespace Sim
