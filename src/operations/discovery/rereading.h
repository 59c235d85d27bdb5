#pragma once

#include "core/operation.h"

#include <concepts>

namespace Operations {

/// Whether the run has changed something, or is changing it. Before that, a refusal leaves all as it was, and the run
/// may be made again; after it, a refusal for what one transient failure kept unread leaves the work half done.
bool followsAChange();

/// Whether the latest reading of the device missed what a later guard judges from and the next reading, as a rule,
/// finds: an encryption page of a controller (see missedEncryptionPage). A guard refuses on what was not read.
bool missedGuardedPage(const Core::Device& device);

/// As missedGuardedPage, for a reading after the run has changed something, which a refusal would leave half done.
bool missedGuardedPageAfterChange(const Core::Device& device);

/// Reads the device by `read`, and once more where that reading, after a change, missed a guarded page. The results of
/// the last reading, which the caller judges as it would the first.
template <std::invocable Reading>
Core::ResultList rereadingMissed(Core::Device& device, Reading read)
{
    Core::ResultList results = read();
    return missedGuardedPageAfterChange(device) ? read() : results;
}

/// Reads the controller again, as rereadingMissed, and once more also where that reading missed a box's drive map (see
/// missedBoxMap), which leaves the drives of the box out of their order.
Core::ResultList reenumerateRereadingMissed(Core::Device& controller);

} // namespace Operations
