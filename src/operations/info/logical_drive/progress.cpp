#include "operations/info/logical_drive/progress.h"

#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "common/format.h"
#include "interface/vocabulary.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

using Work = VolumeProgress::Work;

constexpr double kComplete = 100.0;

struct Activity {
    const char* status;
    Work work;
    bool queued;
};

constexpr Activity kActivities[] = {
    {ATTR_VALUE_STATUS_RECOVERING, Work::Rebuild, false},
    {ATTR_VALUE_STATUS_READY_FOR_RECOVERY, Work::Rebuild, true},
    {ATTR_VALUE_STATUS_EXPANDING, Work::Expansion, false},
    {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, Work::Expansion, false},
    {ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, Work::Expansion, false},
    {ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION, Work::Expansion, true},
    {ATTR_VALUE_STATUS_RPI_IN_PROGRESS, Work::ParityInitialization, false},
};

std::uint64_t blocksLeftIn(const LOGICAL_DRIVE_STATUS& status)
{
    if (status.dwBlocksLeftToRecover == kSeeExtendedField && status.qwBigBlocksLeftToRecover != 0)
        return status.qwBigBlocksLeftToRecover;
    return status.dwBlocksLeftToRecover;
}

} // namespace

VolumeProgress::VolumeProgress(const Schema::LogicalDrive& drive, const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status)
    : m_blocksLeft(blocksLeftIn(*status)),
      m_redundantDrives(drive.GetNumber<std::uint16_t>(ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE)),
      m_replacementDrives(ReplacementDriveMap(drive, status).count())
{
    const std::string statusValue = Schema::LogicalDrive::ToStatusValue(status);
    for (const Activity& activity : kActivities) {
        if (statusValue == activity.status) {
            m_work = activity.work;
            m_queued = activity.queued;
        }
    }
    // An expansion counts the blocks that the host sees; the others go over each physical drive once.
    m_totalBlocks = drive.GetNumber(m_work == Work::Expansion ? ATTR_NAME_USEABLE_BLOCKS : ATTR_NAME_BLOCKS_PER_DRIVE);
}

double VolumeProgress::percentComplete() const
{
    if (m_queued || m_blocksLeft >= m_totalBlocks)
        return 0;
    return static_cast<double>(m_totalBlocks - m_blocksLeft) * kComplete / static_cast<double>(m_totalBlocks);
}

std::optional<double> VolumeProgress::faultTolerancePercent() const
{
    if (m_queued || m_redundantDrives == 0 || m_replacementDrives > m_redundantDrives)
        return std::nullopt;
    const auto redundant = static_cast<double>(m_redundantDrives);
    const auto intact = static_cast<double>(m_redundantDrives - m_replacementDrives);
    return intact * (kComplete / redundant) + percentComplete() / redundant;
}

void VolumeProgress::publishBlocksLeft(Core::AttributeSource& target) const
{
    if (m_work == Work::Rebuild)
        target.SetAttribute(ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, std::to_string(m_blocksLeft));
    else if (m_work == Work::Expansion)
        target.SetAttribute(ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, std::to_string(m_blocksLeft));
}

void VolumeProgress::publishPercentages(Core::AttributeSource& target) const
{
    if (m_work == Work::Rebuild) {
        target.SetAttribute(ATTR_NAME_REBUILD_PERCENT_COMPLETE, progressText(percentComplete()));
        if (const auto restored = faultTolerancePercent())
            target.SetAttribute(ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, progressText(*restored));
    } else if (m_work == Work::Expansion) {
        target.SetAttribute(ATTR_NAME_EXPAND_PERCENT_COMPLETE, progressText(percentComplete()));
    }
}

void VolumeProgress::withdraw(Core::AttributeSource& target)
{
    removeAttributes(target, {ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
                              ATTR_NAME_EXPAND_PERCENT_COMPLETE, ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                              ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE});
}

std::string progressText(double progress)
{
    return Common::format("%f", progress);
}

} // namespace Operations
