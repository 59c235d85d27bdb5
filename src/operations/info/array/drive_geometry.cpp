// What the data drives of an array have in common.
#include "commands/payloads/physical_drive.h"
#include "commands/payloads/physical_drive_flags.h"
#include "common/multiples.h"
#include "interface/vocabulary.h"
#include "operations/info/array/read_array_info.h"
#include "operations/info/controller_features.h"
#include "operations/info/drive/block_count.h"
#include "schema/drive/physical_drive.h"

#include <limits>

using namespace Interface::Vocabulary;
using Schema::PhysicalDrive;

namespace Operations {
namespace {

constexpr std::uint64_t kDefaultAlignment = 512;

/// The sizes are those of the smallest drive. As initialized, it describes an array with an unusable drive.
struct Geometry {
    std::uint64_t totalBlocks = 0;
    std::uint32_t reservedBlocks = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t alignment = kDefaultAlignment; ///< In bytes.
};

/// What one data drive brings to the geometry.
struct DriveSize {
    std::uint64_t blocks = 0;
    std::uint32_t reservedBlocks = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t physicalBlockSize = 0;
};

DriveSize sizeOf(const PHYSICAL_DRIVE_STATUS& drive, std::uint64_t blocks)
{
    const unsigned exponent = drive.bLogicalBlocksPerPhysicalBlock % std::numeric_limits<std::uint64_t>::digits;
    return {.blocks = blocks,
            .reservedBlocks = drive.dwReservedBlocks,
            .blockSize = drive.wLogicalBlockSize,
            .physicalBlockSize = std::uint64_t{drive.wLogicalBlockSize} << exponent};
}

/// As the reading of the drive has published it.
DriveSize sizeOf(const Schema::PhysicalDrive& drive)
{
    return {.blocks = drive.GetNumber(ATTR_NAME_TOTAL_BLOCKS),
            .reservedBlocks = drive.GetNumber<std::uint32_t>(ATTR_NAME_RIS_BLOCKS),
            .blockSize = drive.GetNumber(ATTR_NAME_BLOCK_SIZE),
            .physicalBlockSize = drive.GetNumber(ATTR_NAME_NATIVE_BLOCK_SIZE)};
}

void addDrive(Geometry& geometry, const DriveSize& drive)
{
    if (drive.blocks < geometry.totalBlocks) {
        geometry.totalBlocks = drive.blocks;
        geometry.reservedBlocks = drive.reservedBlocks;
        geometry.blockSize = drive.blockSize;
    }

    // The last drive decides, not the strictest: captured scripts hold offsets and sizes that were worked out so.
    geometry.alignment = leastCommonMultiple(drive.physicalBlockSize, geometry.blockSize);
}

/// The first data drive that calls itself usable; null when there is none.
PhysicalDrive::Identity identifyUsableDrive(Schema::Array& array)
{
    for (const std::uint16_t number : array.GetDataDriveMap().drives()) {
        PhysicalDrive::Identity identity;
        (void)PhysicalDrive::IdentifyPhysicalDrive(array, number, identity); // Without an answer no flag is set.
        if (identity->bDeviceFlags & PhysicalDriveFlag::kUsableDisk)
            return identity;
    }
    return {};
}

void publishGeometry(Schema::Array& array, const Geometry& geometry)
{
    array.SetAttribute(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, std::to_string(geometry.totalBlocks));
    array.SetAttribute(ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, std::to_string(geometry.reservedBlocks));
    array.SetAttribute(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, std::to_string(geometry.blockSize));
    array.SetAttribute(ATTR_NAME_ALIGNMENT_SIZE, std::to_string(geometry.alignment));
}

void publishDriveKind(Schema::Array& array, const PhysicalDrive::Identity& drive)
{
    array.AddAttribute(ATTR_NAME_INTERFACE, PhysicalDrive::ToInterfaceTypeValue(drive));
    array.AddAttribute(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PhysicalDrive::SMRSupportNone(drive));
}

void publishAccelerationMode(Schema::Array& array)
{
    if (!controllerHas(array, ATTR_NAME_IO_BYPASS_SUPPORTED))
        return;
    array.SetAttribute(ATTR_NAME_ACCELERATION_MODE, array.IsAcceleratedIOPath()
                                                        ? ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH
                                                        : ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
}

} // namespace

void ReadArrayInfo::readDriveGeometry(Schema::Array& array, Findings& findings)
{

    Geometry geometry{.totalBlocks = std::numeric_limits<std::uint64_t>::max()};
    PhysicalDrive::Identity drive;
    for (const std::uint16_t number : array.GetDataDriveMap().drives()) {
        const bool answered = PhysicalDrive::IdentifyPhysicalDrive(array, number, drive).IsSuccess();
        if (drive->wExtraDeviceFlags & PhysicalDriveFlag::kErasing)
            findings.erasing = true;
        if (!answered || !(drive->bDeviceFlags & PhysicalDriveFlag::kUsableDisk)) {
            findings.drivesAnswered = answered;
            findings.drivesUsable = false;
            break;
        }
        addDrive(geometry, sizeOf(*drive, blockCount(array, *drive)));
    }

    if (!findings.drivesUsable) {
        geometry = {};
        if (PhysicalDrive::Identity usableDrive = identifyUsableDrive(array))
            drive = std::move(usableDrive);
    }

    publishGeometry(array, geometry);
    if (drive)
        publishDriveKind(array, drive);
    publishAccelerationMode(array);
}

void ReadArrayInfo::describePlanned(Schema::Array& array, const Core::Devices<Schema::PhysicalDrive>& drives,
                                    std::span<const VolumeExtent> volumes)
{
    // A drive whose size was not read counts as one that is not usable.
    Geometry geometry{.totalBlocks = std::numeric_limits<std::uint64_t>::max()};
    for (const auto& drive : drives) {
        if (!drive->HasAttribute(ATTR_NAME_TOTAL_BLOCKS)) {
            geometry = {};
            break;
        }
        addDrive(geometry, sizeOf(*drive));
    }
    if (drives.empty())
        geometry = {};
    publishGeometry(array, geometry);
    if (!drives.empty()) {
        array.AddAttribute(ATTR_NAME_INTERFACE, drives.back()->GetValueFor(ATTR_NAME_INTERFACE));
        array.AddAttribute(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                           drives.back()->GetValueFor(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT));
    }
    describePlannedLayout(array, volumes);
}

} // namespace Operations
