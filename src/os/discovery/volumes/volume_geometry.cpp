#include "os/discovery/volumes/volume_geometry.h"

#include "common/numbers.h"
#include "os/discovery/node_probe.h"
#include "os/file_system_entry.h"
#include "os/ioctl/linux_records.h"
#include "os/transport/ata_passthrough.h"

using Common::ByteView;

namespace Core::SysMod {
namespace {

constexpr std::uint8_t kAnswerSize = 64;
constexpr std::uint8_t kFormatDevicePage = 0x03;
constexpr std::uint8_t kRigidDiskGeometryPage = 0x04;
constexpr std::size_t kModeHeaderSize = 8;

constexpr std::uint8_t kAtaIdentifyDevice = 0xEC;
constexpr std::uint64_t kAtaSectorSize = 512;

/// The page without the header of the answer; nothing when the device sent another page or none.
std::optional<Common::Bytes> readModePage(const NodeHandle& node, std::uint8_t page)
{
    const std::uint8_t modeSense10[] = {0x5A, 0x08, page, 0, 0, 0, 0, 0, kAnswerSize, 0};
    const auto answer = probeNode(node, modeSense10, kAnswerSize);
    const ByteView content = ByteView(answer.value).sub(kModeHeaderSize);
    if ((content[0] & 0x3F) != page)
        return std::nullopt;
    return Common::Bytes(content.begin(), content.end());
}

void measureScsiVolume(const NodeHandle& node, VolumeGeometry& geometry)
{
    if (const auto format = readModePage(node, kFormatDevicePage)) {
        geometry.sectorsPerTrack = ByteView(*format).be16(10);
        geometry.logicalBlockSize = geometry.physicalBlockSize = ByteView(*format).be16(12);
    }
    if (const auto disk = readModePage(node, kRigidDiskGeometryPage)) {
        geometry.cylinders = ByteView(*disk).bigEndian(2, 3);
        geometry.heads = ByteView(*disk)[5];
    }

    const std::uint8_t readCapacity16[] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kAnswerSize, 0, 0};
    const auto answer = probeNode(node, readCapacity16, kAnswerSize);
    const ByteView capacity(answer.value);
    if (const unsigned exponent = capacity[13] & 0x0F; exponent > 0)
        geometry.physicalBlockSize = std::uint64_t{capacity.be32(8)} << exponent;
}

void takeAtaSectorSizes(ByteView identity, VolumeGeometry& geometry)
{
    constexpr unsigned kSeveralLogicalPerPhysical = 0b0110;
    constexpr unsigned kLongLogicalSectors = 0b0101;

    const std::uint16_t sectorSizes = identity.le16(std::size_t{2} * 106);
    const unsigned form = sectorSizes >> 12;
    const bool hasExponent = form == kSeveralLogicalPerPhysical || form == kLongLogicalSectors;
    const std::uint64_t wordsPerSector = identity.le32(std::size_t{2} * 117);

    geometry.logicalBlockSize = form == kLongLogicalSectors ? 2 * wordsPerSector : kAtaSectorSize;
    geometry.physicalBlockSize = *geometry.logicalBlockSize << (hasExponent ? sectorSizes & 0x0F : 0);
}

void measureOtherVolume(const NodeHandle& node, const DescriptorFields& volume, VolumeGeometry& geometry)
{
    if (hd_geometry disk{}; node.doIoctl(HDIO_GETGEO, &disk) == 0) {
        geometry.heads = disk.heads;
        geometry.sectorsPerTrack = disk.sectors;
        geometry.cylinders = disk.cylinders;
    }

    std::array<std::uint8_t, kAtaSectorSize> identity{};
    ATARequest request{.direction = Direction::In,
                       .timeout = kProbeTimeoutSeconds,
                       .currentRegisters = {.command = kAtaIdentifyDevice},
                       .buffer = identity};
    if (sendATARequest(node, volume, request))
        takeAtaSectorSizes(identity, geometry);
}

/// In the older sysfs layout the descriptor names the SCSI device, which links to its block device.
FileSystemEntry sizeFileOf(const DescriptorFields& volume)
{
    const FileSystemEntry directory(volume.sysfsPath);
    auto block = directory.child("size").exists() ? std::nullopt : directory.findFirst("block*");
    return (block ? block->canonicalize() : directory).child("size");
}

} // namespace

std::optional<std::uint64_t> VolumeGeometry::sizeInBlocks() const
{
    const std::uint64_t sectorsPerBlock = logicalBlockSize.value_or(0) / kBytesPerSector;
    return sizeInSectors && sectorsPerBlock > 1 ? *sizeInSectors / sectorsPerBlock : sizeInSectors;
}

VolumeGeometry getVolumeGeometry(const DeviceDescriptor& descriptor)
{
    const DescriptorFields volume = splitDescriptor(descriptor);
    const NodeHandle node(volume);
    const FileSystemEntry sizeFile = sizeFileOf(volume);
    VolumeGeometry geometry;
    if (!node.isOpen() || !sizeFile.isRegularFile())
        return geometry;

    geometry.sizeInSectors = Common::toNumber<std::uint64_t>(sizeFile.readValue());
    if (volume.busType == BusType::kScsi || volume.busType == BusType::kRaid || volume.busType == BusType::kOther)
        measureScsiVolume(node, geometry);
    else
        measureOtherVolume(node, volume, geometry);
    return geometry;
}

} // namespace Core::SysMod
