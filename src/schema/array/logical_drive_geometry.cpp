// The arithmetic of RAID levels: how many drives hold data, and how large a logical drive can be.

#include "commands/payloads/logical_drive_config.h"
#include "common/byte_view.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/array/raid_level.h"

#include <algorithm>
#include <numeric>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

constexpr std::uint64_t kLargestCacheDrive = 0x80000000;
constexpr std::uint16_t kDefaultMaxParityStripe = 512;

// The BIOS fixed disk parameter table
constexpr std::uint8_t kControlMoreThanEightHeads = 0x08;
constexpr std::uint16_t kNoWritePrecompensation = 0xFFFF;

/// For a stripe over two or more equal groups, each of them laid out as one of `level`.
bool countOverParityGroups(const RaidLevel& level, std::uint16_t drives, std::uint8_t groups, std::uint16_t& dataDrives)
{
    if (groups < 2 || drives % groups != 0 || !level.fits(drives / groups))
        return false;
    dataDrives = level.dataDrives(drives / groups) * groups;
    return true;
}

/// Only a value that was published as a 16-bit number counts.
std::uint16_t stripeLimit(const Core::Device* controller, const char* attribute)
{
    const auto* limit = controller ? controller->GetAttribute(attribute).get<std::uint16_t>() : nullptr;
    return limit ? *limit : 0;
}

} // namespace

bool LogicalDrive::GetDataDriveCount(std::string_view raidLevel, std::uint16_t driveCount,
                                     std::uint8_t parityGroupCount, std::uint16_t& dataDriveCount)
{
    const RaidLevel* level = findRaidLevel(raidLevel);
    if (!level || !level->faultTolerance)
        return false;
    if (level->hasParityGroups)
        return countOverParityGroups(*level, driveCount, parityGroupCount, dataDriveCount);
    dataDriveCount = level->dataDrives(driveCount);
    return level->fits(driveCount);
}

std::uint64_t LogicalDrive::ComputeLogicalDriveSectors(const LogicalDriveSpace& space)
{
    if (space.driveCount == 0 || space.stripeSize == 0)
        return 0;

    // Whole stripes on every data drive, and what is left on one of them.
    const std::uint64_t blocksPerDrive = space.freeBlocks / space.driveCount;
    const std::uint64_t partialStripe = blocksPerDrive % space.stripeSize;
    const std::uint64_t usable = (blocksPerDrive - partialStripe) * space.dataDriveCount + partialStripe;

    std::uint64_t blocks = InWholeCylinders(usable, space.sectorsPerTrack);
    if (!space.largeLogicalDrivesSupported)
        blocks = std::min(blocks, MAX_LOGICAL_DRIVE_BOUNDARY);
    return space.isCache ? std::min(blocks, kLargestCacheDrive) : blocks;
}

std::uint64_t LogicalDrive::ComputeBlocksPerDrive(std::uint64_t blocks, std::uint16_t stripeSize,
                                                  std::uint16_t dataDriveCount)
{
    if (dataDriveCount == 0 || stripeSize == 0)
        return 0;

    const std::uint64_t stripes = blocks / stripeSize;
    const std::uint64_t lastRow = stripes % dataDriveCount != 0 ? stripeSize : blocks % stripeSize;
    return stripes / dataDriveCount * stripeSize + lastRow;
}

std::uint64_t LogicalDrive::InWholeCylinders(std::uint64_t blocks, std::uint8_t sectorsPerTrack)
{
    const bool addressable = (sectorsPerTrack == 32 && blocks < MAX_BOOT_BOUNDARY_32) ||
                             (sectorsPerTrack == 63 && blocks < MAX_BOOT_BOUNDARY_63);
    return addressable ? blocks - blocks % (std::uint64_t{sectorsPerTrack} * MAX_HEADS) : blocks;
}

void LogicalDrive::FillDriveParameterTable(DRIVE_PARAM_TABLE& table, std::uint8_t heads, std::uint8_t sectorsPerTrack,
                                           std::uint16_t cylinders)
{
    table.bMaxHeads = heads;
    table.bSectorsPerTrack = sectorsPerTrack;
    table.wMaxCylinders = cylinders;
    table.wLandingZone = cylinders;
    table.bDriveControl = heads > 8 ? kControlMoreThanEightHeads : 0;
    table.wPreCompCylinder = kNoWritePrecompensation;

    table.bChecksum = 0;
    const auto bytes = Common::bytesOf(table);
    table.bChecksum = static_cast<std::uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0));
}

std::uint16_t LogicalDrive::GetMaxParityStripeSize(const Core::Device& device)
{
    const auto controller = findController(device);
    const std::uint16_t largest = std::max(stripeLimit(controller.get(), ATTR_NAME_RAID_45_STRIPE_SIZE),
                                           stripeLimit(controller.get(), ATTR_NAME_RAID_6_STRIPE_SIZE));
    return largest != 0 ? largest : kDefaultMaxParityStripe;
}

} // namespace Schema
