#pragma once

namespace Core {

/// What a command that failed was, by its own kind: a reading of the device's state, or a command that changes it.
enum class FailedKind { None, Read, Change };

/// The commands that have failed in this process, as the commands tell it (commands/delivered_data.h): how many only
/// read the device's state, how many change it, and what the latest of them was. An answer that the command cache gives, and a command
/// that a send hold keeps back, are none. Emptied by resetProcessState().
///
/// A step that fails on a command's failure stands on the latest command that failed before it ended: where that one
/// read, the failure is a failed read, which says nothing of the device's state; a failure of a command that changes,
/// or a failure where no command failed at all, is the step's own. A reading that failed earlier and that the step went
/// on from (one that the reading itself found not to matter, or made good) is not what the step ended on.
struct FailedCommands {
    unsigned reads = 0;
    unsigned writes = 0;
    FailedKind latest = FailedKind::None;

    /// What the latest command that failed since `before` was; None where none has.
    FailedKind latestSince(const FailedCommands& before) const
    {
        return reads + writes > before.reads + before.writes ? latest : FailedKind::None;
    }
};

FailedCommands failedCommandsSoFar();

/// `changes` where the command changes its device, else it only read the device's state.
void noteFailedCommand(bool changes);

} // namespace Core
