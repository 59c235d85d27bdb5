#include "operations/config/array/plan/virtual_logical_drive.h"

#include "common/debug_log.h"
#include "common/multiples.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/logical_drive.h"
#include "schema/array/raid_level.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

LogicalDriveLayout layoutOf(const Schema::LogicalDrive& drive)
{
    return {
        .raidLevel = drive.GetValueFor(ATTR_NAME_RAID),
        .parityGroupCount = drive.GetNumber<std::uint8_t>(ATTR_NAME_PARITY_GROUP_COUNT),
        .faultToleranceDrives = drive.GetNumber<std::uint8_t>(ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE),
        .parityShift = drive.GetValueFor(ATTR_NAME_PARITY_SHIFT),
        .parityDistribution = drive.GetValueFor(ATTR_NAME_PARITY_DISTRIBUTION),
        .driveMap = PhysicalDriveMap(DriveLimits(drive)),
        .blockSize = drive.GetNumber<std::uint16_t>(ATTR_NAME_BLOCK_SIZE),
        .stripeSize = drive.GetNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE),
        .useableBlocks = drive.GetNumber(ATTR_NAME_USEABLE_BLOCKS),
        .dataOffset = drive.GetNumber(ATTR_NAME_DATA_OFFSET),
        .blocksPerDrive = drive.GetNumber(ATTR_NAME_BLOCKS_PER_DRIVE),
        .alignment = drive.GetNumber(ATTR_NAME_ALIGNMENT_SIZE),
        .accelerator = drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                               ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS),
    };
}

bool hasWholeCopies(const LogicalDriveLayout& layout)
{
    const unsigned copies = layout.isTripleMirror() ? 3 : layout.isMirror() ? 2 : 1;
    return layout.driveCount() % copies == 0;
}

std::uint64_t fullStripe(const LogicalDriveLayout& layout)
{
    return std::uint64_t{layout.stripeSize} * layout.dataDriveCount();
}

} // namespace

bool LogicalDriveLayout::isMirror() const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(raidLevel);
    return shape && shape->isTwoWayMirror();
}

bool LogicalDriveLayout::isTripleMirror() const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(raidLevel);
    return shape && shape->isTripleMirror();
}

bool LogicalDriveLayout::hasParityGroups() const
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(raidLevel);
    return shape && shape->hasParityGroups;
}

std::uint16_t LogicalDriveLayout::dataDriveCount() const
{
    std::uint16_t count = 0;
    Schema::LogicalDrive::GetDataDriveCount(raidLevel, driveCount(), parityGroupCount, count);
    return count <= driveCount() ? count : 0; // It wraps when there are fewer drives than parities.
}

void LogicalDriveLayout::deriveBlocksPerDrive()
{
    blocksPerDrive = Schema::LogicalDrive::ComputeBlocksPerDrive(useableBlocks, stripeSize, dataDriveCount());
}

void LogicalDriveLayout::deriveFaultToleranceDrives()
{
    faultToleranceDrives = static_cast<std::uint8_t>(driveCount() - dataDriveCount());
}

VirtualLogicalDrive::VirtualLogicalDrive(const Schema::LogicalDrive& drive)
    : m_device(drive.GetOwner()), m_number(drive.GetDriveNumber()),
      m_sectorsPerTrack(drive.GetNumber<std::uint8_t>(ATTR_NAME_SECTORS)), m_current(layoutOf(drive)),
      m_planned(m_current)
{}

VirtualLogicalDrive& VirtualLogicalDrive::setTargetDrives(const DriveMap& drives, std::uint16_t physicalDriveCount)
{
    m_current.driveMap |= drives;
    m_planned.driveMap |= drives;
    m_physicalDriveCount = physicalDriveCount;
    return *this;
}

std::uint64_t VirtualLogicalDrive::alignOffset(std::uint64_t offset, std::uint64_t alignment, std::uint16_t blockSize)
{
    if (alignment > m_current.alignment)
        m_planned.alignment = alignment;
    return raisedToMultiple(offset, std::max(alignment, m_current.alignment) / blockSize);
}

bool VirtualLogicalDrive::overlapsOldExtent() const
{
    return m_planned.dataOffset < m_current.end() && m_current.dataOffset < m_planned.end();
}

/// The controller spreads data over more drives from the front, so it would overwrite rows that it has yet to read.
bool VirtualLogicalDrive::isValidOffsetChange() const
{
    return m_planned.dataOffset <= m_current.dataOffset || !overlapsOldExtent() ||
           m_planned.dataDriveCount() <= m_current.dataDriveCount();
}

/// To change the stripe size, the controller must hold a piece that is whole stripes in both layouts.
bool VirtualLogicalDrive::fitsTransformationCache() const
{
    if (m_planned.stripeSize == m_current.stripeSize)
        return true;
    const auto controller = findControllerOrHBA(*m_device);
    return controller && leastCommonMultiple(fullStripe(m_current), fullStripe(m_planned)) <=
                             controller->GetNumber(ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
}

const char* VirtualLogicalDrive::findFault() const
{
    if (m_planned.hasParityGroups() && m_planned.dataDriveCount() == 0)
        return "The parity group count is not valid for this volume";
    if (fullStripe(m_planned) == 0 || !hasWholeCopies(m_planned))
        return "The RAID level cannot be laid out on these drives";
    if (m_planned.useableBlocks < std::min(m_current.useableBlocks, minLogicalDriveBlocks(m_sectorsPerTrack)))
        return "The volume would become too small";
    if (!fitsTransformationCache())
        return "Stripe size migration not possible due to cache size";
    if (!isValidOffsetChange())
        return "Not a valid increase in offset";
    return nullptr;
}

bool VirtualLogicalDrive::validate() const
{
    const char* fault = findFault();
    if (fault)
        Common::DebugLog::print("%s", fault);
    return !fault;
}

} // namespace Operations
