#include "os/discovery/physical_devices.h"

#include "common/debug_log.h"
#include "os/discovery/devices/child_descriptor.h"
#include "os/discovery/devices/lun_list.h"
#include "os/discovery/devices/sas_topology.h"
#include "os/log_masks.h"

using Common::DebugLog;

namespace Core::SysMod {
namespace {

// In the details of an entry of the physical LUN list. From 5 on, a type code is its DeviceType.
constexpr std::size_t kTypeCodeOffset = 8;
constexpr std::size_t kFlagsOffset = 9;
constexpr std::uint8_t kSataDeviceCode = 1;
constexpr std::uint8_t kSasDeviceCode = 2;
constexpr std::uint8_t kSequentialAccessFlag = 0x01;

constexpr std::uint8_t kWithoutAddressMode = 0x3F; // The top two bits of LUN bytes 3 and 7 give the mode.

constexpr std::pair<std::uint16_t, std::string_view> kKinds[] = {
    {DeviceType::kPhysicalDrive, DeviceKind::kPhysicalDrive},
    {DeviceType::kTapeDrive, DeviceKind::kTapeDrive},
    {DeviceType::kExpander, DeviceKind::kExpander},
    {DeviceType::kSep, DeviceKind::kSep},
    {DeviceType::kExternalArrayController, DeviceKind::kExternalArrayController},
};

std::string_view kindOf(std::uint16_t deviceType)
{
    for (const auto& [type, kind] : kKinds) {
        if (type == deviceType)
            return kind;
    }
    return DeviceKind::kUnknown;
}

struct Classification {
    std::uint16_t type;
    std::string_view kind;
};

Classification classify(const LunEntry& entry)
{
    const std::uint8_t code = entry.details[kTypeCodeOffset];
    if (code == 0)
        return {code, DeviceKind::kUnknown};

    std::uint16_t type = code;
    if (code == kSataDeviceCode || code == kSasDeviceCode)
        type =
            entry.details[kFlagsOffset] & kSequentialAccessFlag ? DeviceType::kTapeDrive : DeviceType::kPhysicalDrive;
    return {type, kindOf(type)};
}

/// Byte 7 is a bus, counted from 1, and byte 6 a target on it.
std::uint16_t deviceNumberOf(const LunAddress& lun)
{
    return static_cast<std::uint16_t>(((lun[7] & kWithoutAddressMode) - 1) * 256 + lun[6]);
}

int countDevices(const DevicesByType& devices)
{
    std::size_t count = 0;
    for (const auto& [type, list] : devices)
        count += list.size();
    return static_cast<int>(count);
}

DevicesByType DiscoverCISSPhysicalDevices(const DeviceDescriptor& descriptor)
{
    const DescriptorFields controller = splitDescriptor(descriptor);
    DevicesByType devices;
    for (const LunEntry& entry : reportPhysicalLuns(descriptor)) {
        const auto [type, kind] = classify(entry);
        const bool isExternalController = type == DeviceType::kExternalArrayController;
        if (!isExternalController && (entry.lun[3] & kWithoutAddressMode) != 0)
            continue;

        const std::uint16_t number = isExternalController ? entry.lun[0] : deviceNumberOf(entry.lun);
        devices[type].push_back(joinDescriptor(describeLun(controller, entry.lun, number, kind)));
    }
    return devices;
}

DevicesByType DiscoverCSMIPhysicalDevices(const DeviceDescriptor& descriptor)
{
    DebugLog::write(LogMask::kDiscovery, "Entered DiscoverCSMIPhysicalDevices.");
    const DescriptorFields adapter = splitDescriptor(descriptor);
    DevicesByType devices;
    if (const NodeHandle node(adapter); node.isOpen()) {
        for (const CSMIPhysicalDeviceInfo& found : walkSasTopology(node)) {
            DescriptorFields device = describeChild(adapter, Route::Csmi, makeCsmiAddress(found.address));
            device.deviceKind = kindOf(found.deviceType);
            device.attachedAddress = makeCsmiAddress(found.parent);
            devices[found.deviceType].push_back(joinDescriptor(device));
        }
    } else {
        DebugLog::print(LogMask::kDiscovery, "Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x%08X",
                        node.lastError());
    }
    DebugLog::print(LogMask::kDiscovery, "DiscoverCSMIPhysicalDevices discovered %d devices", countDevices(devices));
    return devices;
}

} // namespace

DevicesByType DiscoverUnmaskedPhysicalDevices(const DeviceDescriptor& adapter)
{
    DebugLog::write(LogMask::kDiscovery, "Entered DiscoverUnmaskedPhysicalDevices");
    const bool isController = splitDescriptor(adapter).deviceKind == DeviceKind::kArrayController;
    DevicesByType devices = isController ? DiscoverCISSPhysicalDevices(adapter) : DiscoverCSMIPhysicalDevices(adapter);
    DebugLog::print(LogMask::kDiscovery, "DiscoverUnmaskedPhysicalDevices discovered %d devices",
                    countDevices(devices));
    return devices;
}

bool DiscoverDevicesBehindController(const DeviceDescriptor& controller, std::uint16_t number, DescriptorList& devices)
{
    const DescriptorFields fields = splitDescriptor(controller);
    if (fields.deviceKind != DeviceKind::kArrayController)
        return false;

    DescriptorFields device = describeChild(fields, Route::DeviceByNumber, makeUnaddressedCissAddress());
    device.deviceNumber = std::to_string(number);
    devices.push_back(joinDescriptor(device));
    return true;
}

} // namespace Core::SysMod
