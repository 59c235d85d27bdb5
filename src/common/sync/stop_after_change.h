#pragma once

namespace Common::Synchronization {

/// A run that has changed something does not end the moment a signal asks it to, but at the next point where it can
/// say what it has changed, so that nobody takes a change for undone: before the next command that could change a
/// device, at the end of a write that had changed one, or before any command where no such write is under way. It
/// changes nothing after the signal that it would not have changed had it ended at once. The job installs what ends
/// the run there; while none is installed, a signal ends the run as it always did.
class StopAfterChange {
public:
    /// Ends the run for the signal's number and does not return.
    using Stopper = void (*)(int signalNumber);

    /// From here on, `defer` keeps a signal for `stopper`, once the run may have changed a device.
    static void install(Stopper stopper);

    /// The run is about to send a device what may change it.
    static void noteMayChange();

    /// For a signal handler: true when a stopper is installed and the run may have changed a device; the next `honour`
    /// then calls the stopper with the signal. A second signal while one waits is not kept (false: it ends the run at
    /// once), unless the end of the step that held both back delivers them together; one that comes while the
    /// stopper reports waits, so that the report is whole, unless the report waits for a file that takes nothing,
    /// which the signal then ends (`WaitThatASignalEnds`). Safe in a signal handler.
    [[nodiscard]] static bool defer(int signalNumber);

    /// Whether a signal waits for the stopper.
    [[nodiscard]] static bool isWaiting();

    /// Where the run can stop and say what it did: calls the stopper when a signal waits for it, with the signals held
    /// back.
    static void honour();

    /// No signal is kept after this: one that was kept already is honoured first.
    static void uninstallAndHonour();
};

} // namespace Common::Synchronization
