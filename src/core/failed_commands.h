#pragma once

namespace Core {

/// How many commands have failed in this process, as the commands tell it (commands/delivered_data.h), by their own
/// kind: those that only read the device's state and those that change it. An answer that the command cache gives, and
/// a command that a send hold keeps back, are none. A procedure of many readings compares the counts before and after:
/// where it failed, or passed work over, and of its commands only readings failed, that may stand on what a reading
/// missed, which says nothing of the device's state. Emptied by resetProcessState().
struct FailedCommands {
    unsigned reads = 0;
    unsigned writes = 0;

    /// Whether, since `before`, readings failed and nothing that changes did.
    bool onlyReadsFailedSince(const FailedCommands& before) const
    {
        return reads > before.reads && writes == before.writes;
    }
};

FailedCommands failedCommandsSoFar();

/// `changes` where the command changes its device; else it only read the device's state.
void noteFailedCommand(bool changes);

} // namespace Core
