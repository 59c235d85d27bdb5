#pragma once

#include "schema/array/logical_drive.h"

#include <optional>

namespace Operations {

/// How far the rebuild, expansion or initialization of a logical drive has come, by a status that was just sensed.
/// The totals are the sizes that the drive has published.
class VolumeProgress {
public:
    /// Encoding and rekeying count as expansions.
    enum class Work { None, Rebuild, Expansion, ParityInitialization };

    VolumeProgress(const Schema::LogicalDrive& drive, const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status);

    Work work() const { return m_work; }

    /// The work is due, and has not begun.
    bool isQueued() const { return m_queued; }

    bool hasTotal() const { return m_totalBlocks != 0; }

    /// 0 while the work is queued, without a total, and when more than the total is said to be left.
    double percentComplete() const;

    // These publish the attributes of a rebuild or an expansion, and nothing for any other work.
    void publishBlocksLeft(Core::AttributeSource& target) const;
    void publishPercentages(Core::AttributeSource& target) const;

    /// Removes all that those two publish.
    static void withdraw(Core::AttributeSource& target);

private:
    /// How much of the drive's redundancy a running rebuild has restored.
    std::optional<double> faultTolerancePercent() const;

    Work m_work = Work::None;
    bool m_queued = false;
    std::uint64_t m_blocksLeft;
    std::uint64_t m_totalBlocks = 0;
    std::size_t m_redundantDrives;
    std::size_t m_replacementDrives;
};

/// With six decimals.
std::string progressText(double progress);

} // namespace Operations
