#pragma once

#include "common/non_copyable.h"
#include "common/sync/signals_held_back.h"
#include "core/operation_return.h"

namespace Operations {

/// The span of a flash from the pause of a controller's own work, or a device's, to its resume. No signal ends the run
/// within it, which would leave that work paused: one that comes meanwhile waits for its end. The flash asks `isToStop`
/// before each download that it has yet to begin, and stops there with the firmware as it was, still resuming what it
/// paused; a download that the device has begun to take is ended whole, as is what follows it to make it take effect.
///
/// A step of the caller that holds signals back from its first change on (`SignalsHeldFromFirstChange`) holds them
/// from the pause until that step ends, so that what the step says of the flash, such as that the system must be
/// restarted, is in the report before a signal stops the run.
class FlashHold : private Common::NonCopyable {
public:
    FlashHold() = default;

    /// Whether a signal waits for the flash to end: it begins no further download then.
    [[nodiscard]] static bool isToStop();

    /// The result of a flash that stopped for the signal before its download, or before the command that would have
    /// made the device take it, with the firmware as it was; noted until `takeStopped`.
    [[nodiscard]] static Core::OperationReturn stopped();
    /// Whether a flash stopped so since the last call, rather than failed: a failure that came as a signal did is
    /// reported as a failure, and the signal's stop beside it.
    [[nodiscard]] static bool takeStopped();

private:
    /// Begins the hold of the caller's step before this one's own, which ends first.
    struct StepHold {
        StepHold();
    };

    const StepHold m_step;
    const Common::Synchronization::SignalsHeldBack m_held;
};

} // namespace Operations
