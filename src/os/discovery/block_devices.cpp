#include "os/discovery/block_devices.h"

#include "common/containers.h"
#include "common/hex.h"
#include "common/text.h"
#include "os/discovery/driver_names.h"
#include "os/discovery/node_probe.h"
#include "os/discovery/volumes/mount_map.h"
#include "os/discovery/volumes/stacked_devices.h"
#include "os/file_system_entry.h"
#include "os/ioctl/linux_records.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

constexpr std::size_t kVendorWidth = 8;
constexpr std::string_view kAacraidNoUniqueId = "00000000000000000000000000000000";
constexpr std::string_view kNoWorldWideName = "0000000000000000";

/// The PCI subclasses of IDE, ATA and SATA adapters.
constexpr std::string_view kAtaSubclasses[] = {"01", "05", "06"};

// In the ATA identity, by word.
constexpr std::size_t kSerialNumberWord = 10;
constexpr std::size_t kSerialNumberLength = 20;
constexpr std::size_t kWorldWideNameWord = 108;

/// Where a block device lies in sysfs. In the older layout, in which /sys/block holds directories, the two are one.
struct Placement {
    std::string sysfsPath;
    FileSystemEntry scsiDevice;
};

/// To which questions a device has answered.
struct Answers {
    bool inquiry = false;
    bool ataIdentity = false;
};

const char* namePattern(const DescriptorFields& adapter)
{
    if (adapter.driverName == Driver::kZciss)
        return "zciss*";
    return adapter.driverName == Driver::kNvme ? "nvme*" : "*";
}

/// The aacraid driver calls all its volumes removable.
bool isUsable(const FileSystemEntry& entry, const DescriptorFields& adapter)
{
    const bool isRemovable = adapter.driverName != Driver::kAacraid && entry.child("removable").readValue() == "1";
    return entry.child("size").readValue() != "0" && !isRemovable;
}

bool liesWithin(std::string_view path, std::string_view directory)
{
    return !directory.empty() && path.starts_with(directory) &&
           (path.size() == directory.size() || path[directory.size()] == '/');
}

/// Nothing for a block device of another adapter.
std::optional<Placement> locateWithin(const FileSystemEntry& entry, const std::string& adapterDirectory)
{
    const FileSystemEntry link = entry.child("device");
    const bool isOlderLayout = entry.isDirectory() && link.exists();
    std::string sysfsPath = isOlderLayout ? link.realPath() : entry.realPath();
    if (!liesWithin(sysfsPath, adapterDirectory))
        return std::nullopt;
    FileSystemEntry scsiDevice(isOlderLayout ? sysfsPath : link.realPath());
    return Placement{std::move(sysfsPath), std::move(scsiDevice)};
}

std::optional<std::string> readModel(const FileSystemEntry& scsiDevice)
{
    std::string vendor = scsiDevice.child("vendor").readValue();
    const std::string model = scsiDevice.child("model").readValue();
    if (vendor.empty() || model.empty())
        return std::nullopt;
    vendor.resize(std::max(vendor.size(), kVendorWidth), ' ');
    return vendor + model;
}

std::string readUniqueId(const FileSystemEntry& scsiDevice, const DescriptorFields& adapter)
{
    const std::string id = scsiDevice.child("unique_id").readValue();
    return adapter.driverName == Driver::kAacraid && id == kAacraidNoUniqueId ? std::string() : id;
}

/// This mark keeps a volume from being deleted, so the mount tables count even when the device does not answer. The
/// volume is in use where it, a partition of it or a device stacked on either is mounted or serves as swap, by its
/// name or by its number; it is not where the tables were read and name none of them.
const char* readInUse(const NodeHandle& node, const FileSystemEntry& entry, const DescriptorFields& adapter)
{
    const MountTables& tables = lastMountTables();
    const DeviceStack stack = stackOf(entry);
    const auto isMountedNode = [&](const std::string& path) { return isMounted(tables.mounts, path); };
    const auto isMountedNumber = [&](const DeviceNumber& number) { return tables.mountedNumbers.contains(number); };
    if (std::ranges::any_of(stack.nodes, isMountedNode) || std::ranges::any_of(stack.numbers, isMountedNumber))
        return InUse::kYes;

    if (node.isOpen() && adapter.deviceKind == DeviceKind::kArrayController && adapter.driverName == Driver::kZciss) {
        if (const auto lun = Platform::current().zcissLunInfo(node.fd()))
            return lun.value.openCount > 1 ? InUse::kYes : InUse::kNo;
    }
    return tables.isComplete ? InUse::kNo : InUse::kUnknown;
}

bool askInquiry(const NodeHandle& node, DescriptorFields& volume)
{
    const auto pages = readProductDataPage(node, kSupportedPagesPage);
    if (pages && Common::contains(pages.value, kSerialNumberPage))
        volume.serialNumber = readSerialNumber(node).value;
    return static_cast<bool>(pages);
}

bool askAtaIdentity(const NodeHandle& node, DescriptorFields& volume)
{
    std::array<std::uint8_t, 512> bytes{};
    if (node.doIoctl(HDIO_GET_IDENTITY, bytes.data()) != 0)
        return false;

    const Common::ByteView identity(bytes);
    if (volume.serialNumber.empty())
        volume.serialNumber = Trim(identity.rawText(2 * kSerialNumberWord, kSerialNumberLength));

    std::string worldWideName;
    for (std::size_t word = kWorldWideNameWord; word < kWorldWideNameWord + 4; ++word)
        worldWideName += wordToHex(identity.le16(2 * word));
    if (volume.uniqueId.empty() && worldWideName != kNoWorldWideName)
        volume.uniqueId = worldWideName;
    return true;
}

bool isAtaAdapter(const DescriptorFields& adapter)
{
    return adapter.pciClass.size() >= 4 && Common::contains(kAtaSubclasses, adapter.pciClass.substr(2, 2));
}

/// Fills in the serial number, and a unique id if sysfs has none.
Answers identify(const NodeHandle& node, DescriptorFields& volume, const DescriptorFields& adapter)
{
    Answers answers{.inquiry = askInquiry(node, volume)};
    if (answers.inquiry && !volume.uniqueId.empty())
        return answers;

    if (isAtaAdapter(adapter))
        answers.ataIdentity = askAtaIdentity(node, volume);
    else if (volume.uniqueId.empty() && adapter.driverName == Driver::kNvme)
        volume.uniqueId = volume.nodePath;
    return answers;
}

const char* busTypeOf(const DescriptorFields& adapter, Answers answers)
{
    if (adapter.deviceKind == DeviceKind::kArrayController)
        return BusType::kRaid;
    if (adapter.deviceKind == DeviceKind::kCsmiHba)
        return BusType::kScsi;
    if (adapter.driverName == Driver::kNvme)
        return BusType::kNvme;
    if (answers.inquiry)
        return BusType::kScsiPassthrough;
    return answers.ataIdentity ? BusType::kAta : BusType::kOther;
}

DeviceDescriptor describeVolume(const FileSystemEntry& entry, const Placement& placement,
                                const DescriptorFields& adapter)
{
    DescriptorFields volume;
    volume.sysfsPath = placement.sysfsPath;
    volume.driverName = adapter.driverName;
    volume.nodePath = volume.osName = nodePathOfBlockName(entry.baseName());
    volume.uniqueId = readUniqueId(placement.scsiDevice, adapter);
    volume.model = readModel(placement.scsiDevice).value_or(volume.nodePath);

    const NodeHandle node(volume);
    volume.inUse = readInUse(node, entry, adapter);
    volume.busType = busTypeOf(adapter, node.isOpen() ? identify(node, volume, adapter) : Answers{});
    if (volume.busType == BusType::kNvme)
        volume.setRoute(Route::ScsiGeneric);
    return joinDescriptor(volume);
}

} // namespace

DescriptorList getBlockDevices(const DeviceDescriptor& descriptor)
{
    lastMountTables() = readMountTables();

    const DescriptorFields adapter = splitDescriptor(descriptor);
    DescriptorList volumes;
    for (const FileSystemEntry& entry : FileSystemEntry("/sys/block").findAll(namePattern(adapter))) {
        const std::optional<Placement> placement = locateWithin(entry, adapter.sysfsPath);
        if (placement && placement->scsiDevice.isDirectory() && isUsable(entry, adapter))
            volumes.push_back(describeVolume(entry, *placement, adapter));
    }
    return volumes;
}

} // namespace Core::SysMod
