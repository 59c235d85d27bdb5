#include "os/discovery/logical_devices.h"

#include "common/byte_view.h"
#include "common/hex.h"
#include "os/catalogue/controller_catalogue.h"
#include "os/discovery/devices/child_descriptor.h"
#include "os/discovery/devices/lun_list.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

bool isExternal(const LunEntry& entry)
{
    return entry.lun[4] == 1;
}

std::string volumeIdentifier(const DescriptorFields& controller, const LunEntry& entry)
{
    auto identifier = entry.details;
    if (isExternal(entry) && controller.pciSubsystemId == dwordToHex(makerPciId(kWordSwappingSubsystemId))) {
        for (auto word = identifier.begin(); word != identifier.end(); word += 4)
            std::reverse(word, word + 4);
    }
    return bytesToHex(identifier);
}

} // namespace

LogicalDevices DiscoverLogicalDevices(const DeviceDescriptor& controller)
{
    const DescriptorFields fields = splitDescriptor(controller);
    LogicalDevices devices;
    for (const LunEntry& entry : reportLogicalLuns(controller)) {
        const std::uint16_t number = Common::ByteView(entry.lun).le16(0);
        const char* kind = isExternal(entry) ? DeviceKind::kExternalLogicalDevice : DeviceKind::kLocalLogicalDevice;
        DescriptorFields device = describeLun(fields, entry.lun, number, kind);
        device.uniqueId = volumeIdentifier(fields, entry);

        if (isExternal(entry))
            devices.external.push_back(joinDescriptor(device));
        else
            devices.local[number] = joinDescriptor(device);
    }
    return devices;
}

bool DiscoverBMICLogicalDrive(const DeviceDescriptor& controller, std::uint16_t number, LogicalDriveDescriptors& local)
{
    const DescriptorFields fields = splitDescriptor(controller);
    DescriptorFields drive = describeChild(fields, Route::LogicalDriveByNumber, makeBmicAddress(number));
    drive.deviceNumber = std::to_string(number);
    drive.deviceKind = DeviceKind::kLocalLogicalDrive;
    drive.attachedAddress = fields.address;
    return local.emplace(number, joinDescriptor(drive)).second;
}

} // namespace Core::SysMod
