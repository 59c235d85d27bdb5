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

DeviceDescriptor describeVolume(const DescriptorFields& controller, std::uint16_t number, const LunEntry& entry)
{
    const char* kind = isExternal(entry) ? DeviceKind::kExternalLogicalDevice : DeviceKind::kLocalLogicalDevice;
    DescriptorFields device = describeLun(controller, entry.lun, number, kind);
    device.uniqueId = volumeIdentifier(controller, entry);
    return joinDescriptor(device);
}

} // namespace

LogicalDriveDescriptors::LogicalDriveDescriptors(std::shared_ptr<const DescriptorFields> controller)
    : m_controller(std::move(controller))
{}

void LogicalDriveDescriptors::addListed(std::uint16_t number, const LunEntry& entry)
{
    m_drives[number] = Drive{.listed = entry, .descriptor = {}};
}

bool LogicalDriveDescriptors::add(std::uint16_t number, DeviceDescriptor descriptor)
{
    return m_drives.emplace(number, Drive{.listed = std::nullopt, .descriptor = std::move(descriptor)}).second;
}

const DeviceDescriptor& LogicalDriveDescriptors::at(std::uint16_t number)
{
    Drive& drive = m_drives.at(number);
    if (drive.listed) {
        drive.descriptor = describeVolume(*m_controller, number, *drive.listed);
        drive.listed.reset();
    }
    return drive.descriptor;
}

LogicalDevices DiscoverLogicalDevices(const DeviceDescriptor& controller)
{
    const auto fields = std::make_shared<const DescriptorFields>(splitDescriptor(controller));
    LogicalDevices devices{.external = {}, .local = LogicalDriveDescriptors(fields)};
    for (const LunEntry& entry : reportLogicalLuns(controller)) {
        const std::uint16_t number = Common::ByteView(entry.lun).le16(0);
        if (isExternal(entry))
            devices.external.push_back(describeVolume(*fields, number, entry));
        else
            devices.local.addListed(number, entry);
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
    return local.add(number, joinDescriptor(drive));
}

} // namespace Core::SysMod
