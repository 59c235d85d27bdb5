#pragma once

#include "core/operation.h"

#include <concepts>

namespace Operations {

/// Whether the run has changed something, or is changing it. Before that, a refusal leaves all as it was, and the run
/// may be made again; after it, a refusal for what one transient failure kept unread leaves the work half done.
bool followsAChange();

/// Whether one of a reenumeration's results means that arrays, logical drives or physical drives are missing from the
/// tree, or are in it without what a script needs to name or rebuild them.
bool leavesConfigurationUnread(const Core::OperationReturn& result);

/// Whether the latest reading of the device missed what a later guard judges from and the next reading, as a rule,
/// finds: an encryption page of a controller (see missedEncryptionPage), or the mode that it is to have after its next
/// restart (see isPendingModeRead). A guard refuses on what was not read.
bool missedGuardedPage(const Core::Device& device);

/// While one lives, a reading before the run has changed anything is read once more too where it misses a guarded
/// page: from where a -reset has judged its script, on what it read, up to its clearing, a refusal for one transient
/// failure would stop a run that builds. The reading that a trial judges from has been made by then.
class RereadingBeforeAChange {
public:
    RereadingBeforeAChange();
    RereadingBeforeAChange(const RereadingBeforeAChange&) = delete;
    RereadingBeforeAChange& operator=(const RereadingBeforeAChange&) = delete;
    ~RereadingBeforeAChange();
};

/// As missedGuardedPage, for a reading that a refusal would cut short: after the run has changed something, which a
/// refusal would leave half done, or while a RereadingBeforeAChange lives.
bool missedGuardedPageToReadAgain(const Core::Device& device);

/// Whether a reading that gave `results` may be made once more for what it missed. Not where it left part of the
/// configuration unread: that dropped devices which the next reading makes anew, while the caller holds the old ones,
/// out of the tree; the caller judges that reading, and refuses it as a failed read.
bool mayReadAgain(const Core::ResultList& results);

/// Reads the device by `read`, and once more where that reading missed a guarded page that is to be read again (see
/// missedGuardedPageToReadAgain, mayReadAgain). The results of the last reading, which the caller judges as it would
/// the first.
template <std::invocable Reading>
Core::ResultList rereadingMissed(Core::Device& device, Reading read)
{
    Core::ResultList results = read();
    return missedGuardedPageToReadAgain(device) && mayReadAgain(results) ? read() : results;
}

/// Reads the controller again, as rereadingMissed, and once more also where that reading missed a box's drive map (see
/// missedBoxMap), which leaves the drives of the box out of their order; neither where mayReadAgain does not hold.
Core::ResultList reenumerateRereadingMissed(Core::Device& controller);

} // namespace Operations
