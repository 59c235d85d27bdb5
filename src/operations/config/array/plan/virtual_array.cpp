#include "operations/config/array/plan/virtual_array.h"

#include "common/multiples.h"
#include "core/capability.h"
#include "core/device_queries.h"
#include "core/device_sort.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "operations/config/logical_drive/raid_layout.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/array/raid_level.h"

#include <map>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// As an alignment to lay out by: every drive keeps the one that it has.
constexpr std::uint64_t kOwnAlignment = 0;

/// Nothing when the controller does not offer the level.
std::optional<std::uint16_t> defaultStripeSize(Core::Device& controller, std::string_view raidLevel)
{
    const auto levels = supportedRaidLevels(controller);
    const Core::CapabilityPtr level = levels ? levels->findInstance(raidLevel) : nullptr;
    if (!level)
        return std::nullopt;
    const Core::CapabilityPtr stripes = level->findClass(ATTR_NAME_STRIPE_SIZE);
    const Core::CapabilityPtr stripe = stripes ? stripes->defaultInstance() : nullptr;
    return stripe ? stripe->GetNumber<std::uint16_t>(ATTR_NAME_STRIPE_SIZE) : 0;
}

/// How many parity groups of the layout's size these drives make.
std::uint8_t groupsIn(const DriveMap& drives, const LogicalDriveLayout& layout)
{
    const std::size_t groupSize = layout.driveCount() / std::max<std::size_t>(layout.parityGroupCount, 1);
    return static_cast<std::uint8_t>(drives.count() / std::max<std::size_t>(groupSize, 1));
}

struct OpenPlans {
    std::map<const Schema::Array*, std::weak_ptr<VirtualArray>> byArray;
};

} // namespace

VirtualArray::VirtualArray(Schema::Array& array)
    : m_array(std::static_pointer_cast<Schema::Array>(array.GetOwner())), m_dataDrives(array.GetDataDriveMap()),
      m_spareDrives(array.GetSpareDriveMap()), m_blockSize(blockSizeOf(array)),
      m_alignment(array.GetNumber<std::uint32_t>(ATTR_NAME_ALIGNMENT_SIZE)),
      m_usableBlocksPerDrive(netBlocksPerDrive(array)),
      m_accelerated(
          array.HasAttributeValue(ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH)),
      m_plannedAccelerated(m_accelerated)
{
    const auto controller = findControllerOrHBA(array);
    const std::uint16_t physicalDrives =
        controller ? controller->GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_COUNT) : 0;

    auto drives = Core::descendants<Schema::LogicalDrive>(array);
    sortDevicesByAttribute(drives.begin(), drives.end(), {ATTR_NAME_DATA_OFFSET});
    for (const auto& drive : drives)
        m_logicalDrives.emplace_back(*drive).setTargetDrives(m_dataDrives, physicalDrives);
}

VirtualArray::DriveSpan VirtualArray::drivesFrom(std::uint16_t number)
{
    return {std::ranges::find(m_logicalDrives, number, &VirtualLogicalDrive::number), m_logicalDrives.end()};
}

std::uint64_t VirtualArray::layOut(DriveSpan drives, std::uint64_t start, std::uint64_t alignment) const
{
    for (VirtualLogicalDrive& drive : drives) {
        drive.m_planned.dataOffset = drive.alignOffset(start, alignment, m_blockSize);
        start = drive.m_planned.end();
    }
    return start;
}

std::uint64_t VirtualArray::requiredBlocksPerDrive(std::uint64_t alignment) const
{
    std::uint64_t blocks = 0;
    for (const VirtualLogicalDrive& drive : m_logicalDrives) {
        if (drive.m_planned.dataOffset != 0)
            blocks = raisedToMultiple(blocks, alignment / m_blockSize);
        blocks += drive.m_planned.blocksPerDrive;
    }
    return blocks;
}

void VirtualArray::alignLogicalDrives()
{
    layOut(m_logicalDrives, 0, m_alignment);
}

void VirtualArray::compactLogicalDrives()
{
    // What alignment leaves free is no gap.
    const auto liesBehindGap = [this](const LogicalDriveLayout& layout, std::uint64_t previousEnd) {
        return layout.dataOffset >= previousEnd + std::max<std::uint64_t>(layout.alignment / m_blockSize, 1);
    };

    DriveSpan moving = m_logicalDrives;
    std::uint64_t start = 0;
    for (; !moving.empty() && !liesBehindGap(moving.front().m_current, start); moving = moving.subspan(1))
        start = moving.front().m_current.end();
    if (moving.empty()) {
        moving = m_logicalDrives;
        start = 0;
    }

    if (layOut(moving, start, m_alignment) <= m_usableBlocksPerDrive)
        return;
    for (VirtualLogicalDrive& drive : moving)
        drive.m_planned.alignment = drive.m_current.alignment;
    layOut(moving, start, kOwnAlignment);
}

void VirtualArray::deleteLogicalDrive(std::uint16_t number)
{
    std::erase_if(m_logicalDrives, [number](const VirtualLogicalDrive& drive) { return drive.number() == number; });
    compactLogicalDrives();
}

void VirtualArray::addLogicalDrive(VirtualLogicalDrive drive, bool align)
{
    LogicalDriveLayout& planned = drive.m_planned;
    planned.alignment = m_blockSize;
    if (m_logicalDrives.empty()) {
        m_plannedAccelerated = m_accelerated && drive.m_current.accelerator;
        planned.dataOffset = 0;
    } else {
        planned.dataOffset = m_logicalDrives.back().m_planned.end();
        if (align) {
            planned.alignment = m_alignment;
            planned.dataOffset = drive.alignOffset(planned.dataOffset, m_alignment, m_blockSize);
        }
    }
    planned.accelerator = m_plannedAccelerated;
    planned.driveMap = m_dataDrives;
    drive.m_drivesReassigned = true;
    m_logicalDrives.push_back(std::move(drive));
}

void VirtualArray::makeRoomFor(DriveSpan resizedAndLater)
{
    for (VirtualLogicalDrive& drive : resizedAndLater)
        drive.m_planned.alignment = m_alignment;

    std::uint64_t start = 0;
    for (VirtualLogicalDrive& drive : m_logicalDrives) {
        drive.m_planned.dataOffset = raisedToMultiple(start, drive.m_planned.alignment / m_blockSize);
        start = drive.m_planned.end();
    }
}

void VirtualArray::extendLogicalDrive(std::uint16_t number, std::uint64_t useableBlocks)
{
    const DriveSpan drives = drivesFrom(number);
    if (!drives.empty()) {
        VirtualLogicalDrive& drive = drives.front();
        const std::uint64_t present = drive.m_current.useableBlocks;
        const std::uint64_t rounded = Schema::LogicalDrive::InWholeCylinders(useableBlocks, drive.m_sectorsPerTrack);
        drive.m_planned.useableBlocks = useableBlocks < present ? rounded : std::max(rounded, present);
        drive.m_planned.deriveBlocksPerDrive();
    }
    makeRoomFor(drives);
}

void VirtualArray::migrateLogicalDrive(std::uint16_t number, std::string_view raidLevel, std::uint8_t parityGroupCount,
                                       std::uint16_t stripeSize, std::string_view parityShift,
                                       std::string_view parityDistribution)
{
    const DriveSpan drives = drivesFrom(number);
    if (!drives.empty()) {
        LogicalDriveLayout& planned = drives.front().m_planned;
        planned.raidLevel = raidLevel;
        planned.parityGroupCount = parityGroupCount;
        planned.stripeSize = stripeSize;
        planned.parityShift = parityShift;
        planned.parityDistribution = parityDistribution;
        planned.deriveFaultToleranceDrives();
        planned.deriveBlocksPerDrive();
    }
    makeRoomFor(drives);
}

void VirtualArray::setDriveMaps(const DriveMap& dataDrives, const DriveMap& spareDrives)
{
    m_dataDrives.reset();
    m_dataDrives |= dataDrives;
    m_spareDrives.reset();
    m_spareDrives |= spareDrives;
    for (VirtualLogicalDrive& drive : m_logicalDrives) {
        drive.m_planned.driveMap = m_dataDrives;
        drive.m_drivesReassigned = true;
    }
}

void VirtualArray::convertOddMirror(LogicalDriveLayout& layout) const
{
    const auto controller = findControllerOrHBA(m_array);
    const auto convertTo = [&](const char* raidLevel) {
        const auto stripeSize = controller ? defaultStripeSize(*controller, raidLevel) : std::nullopt;
        if (stripeSize) {
            layout.raidLevel = raidLevel;
            layout.stripeSize = *stripeSize;
        }
        return stripeSize.has_value();
    };
    if (layout.driveCount() < Schema::findRaidLevel(ATTR_VALUE_RAID_6)->fewestDrives || !convertTo(ATTR_VALUE_RAID_6))
        convertTo(ATTR_VALUE_RAID_5);
}

void VirtualArray::addDrives(const DriveMap& drives, bool addParityGroups, std::uint32_t alignment)
{
    m_dataDrives |= drives;
    m_alignment = alignment;
    for (VirtualLogicalDrive& drive : m_logicalDrives) {
        LogicalDriveLayout& planned = drive.m_planned;
        if (addParityGroups && planned.hasParityGroups())
            planned.parityGroupCount += groupsIn(drives, planned);
        planned.driveMap = m_dataDrives;
        if (planned.isMirror() && planned.driveCount() % 2 != 0)
            convertOddMirror(planned);
        planned.deriveFaultToleranceDrives();
        planned.deriveBlocksPerDrive();
    }
    alignLogicalDrives();
}

void VirtualArray::removeDrives(const DriveMap& drives, bool removeParityGroups, std::uint32_t alignment)
{
    m_dataDrives -= drives;
    m_alignment = alignment;
    for (VirtualLogicalDrive& drive : m_logicalDrives) {
        LogicalDriveLayout& planned = drive.m_planned;
        const bool losesGroups = removeParityGroups && planned.hasParityGroups();
        if (losesGroups)
            planned.parityGroupCount -= groupsIn(drives, planned);
        planned.driveMap = m_dataDrives;

        // The count changes for a two-way mirror too, but there the controller works it out.
        if (losesGroups || planned.isTripleMirror())
            planned.deriveFaultToleranceDrives();
        planned.deriveBlocksPerDrive();
    }
    alignLogicalDrives();
}

std::shared_ptr<VirtualArray> VirtualArrayFactory::getVirtualArray(Schema::Array& array)
{
    std::weak_ptr<VirtualArray>& open = Core::processState<OpenPlans>().byArray[&array];
    if (auto plan = open.lock())
        return plan;

    std::shared_ptr<VirtualArray> plan(new VirtualArray(array), [key = &array](VirtualArray* spent) {
        releaseVirtualArray(key);
        delete spent;
    });
    open = plan;
    return plan;
}

void VirtualArrayFactory::releaseVirtualArray(const Schema::Array* array)
{
    Core::processState<OpenPlans>().byArray.erase(array);
}

} // namespace Operations
