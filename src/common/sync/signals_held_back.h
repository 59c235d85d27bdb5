#pragma once

#include "common/non_copyable.h"

#include <csignal>
#include <sys/types.h>
#include <type_traits>

namespace Common::Synchronization {

/// Holds back the signals to this thread for its lifetime, so that what it guards happens whole before a signal can
/// end the process. A signal that arrives meanwhile comes when the outermost one ends, and is handled as it would have
/// been. Keep what it guards short: an administrator's interrupt waits for it. A crash is not held back: the signals of
/// a faulting instruction, and an abort, end the process through their handlers as before.
///
/// The signals of a faulting instruction stay unblocked, since the kernel ends a process at once that faults while
/// they are blocked. One of them that another process sent (`kill -SEGV`) is no crash, though: the handler can tell it
/// from its `siginfo_t` and hand it to `keepsForLater`, which holds it back as the others are.
class SignalsHeldBack : private NonCopyable {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();

    /// For a signal handler: true when a hold lasts and the signal is one that it leaves unblocked, which then comes
    /// again when the outermost hold ends; the handler is then to return at once. Call it only for a signal that a
    /// process or the kernel sent, not for a fault. Safe in a signal handler.
    [[nodiscard]] static bool keepsForLater(int signalNumber);

    /// For a signal handler: whether the kernel raised this signal for an instruction of the process that cannot go
    /// on. The same signal sent by a process is no fault, and neither is a signal that the kernel sends on another's
    /// behalf or for a limit: a terminal's Ctrl-C or hangup, a processor time limit. Safe in a signal handler.
    [[nodiscard]] static bool isFault(int signalNumber, const siginfo_t* info);

    /// For a signal handler: the number of the outermost hold whose end delivers this signal, or 0 where it arrives
    /// outside that delivery. Signals that one hold kept back share it. Safe in a signal handler.
    [[nodiscard]] static unsigned releaseDelivering();

    /// Whether a signal that the holds keep back waits for their end, one that the process handles: a step that can
    /// stop short of its change and still leave the device as it must stay may look, and stop there.
    [[nodiscard]] static bool isOneWaiting();

private:
    sigset_t m_before;
};

/// A step that holds signals back as `SignalsHeldBack` does, but only from its first change on: each write that can
/// leave a volume or a configuration as it must not stay announces itself with `aboutToChange`, and the first one
/// within the step begins the hold, which lasts until the step ends. A signal at any of the reads before that stops the
/// run with nothing changed. A step begun within another is part of it. Outside a step, `aboutToChange` does nothing.
///
/// The hold that a change begins belongs to the thread, not to the step object, which holds nothing and is never
/// written after its construction; a step may thus be const like any other guard.
class SignalsHeldFromFirstChange : private NonCopyable {
public:
    SignalsHeldFromFirstChange();
    ~SignalsHeldFromFirstChange();

    static void aboutToChange();
};

/// A wait for a file that may never take what is written, nor let itself be opened: a pipe or a FIFO that nobody reads,
/// a terminal that is stopped. Such a wait may last for good, so nothing holds a signal back while it lasts: the
/// signals that a hold keeps back reach the thread during the wait, and a handler that finds `isUnderWay` ends the
/// process rather than keep or defer what it was sent. A signal that comes while the file takes what is written is
/// held back as before.
class WaitThatASignalEnds : private NonCopyable {
public:
    WaitThatASignalEnds();
    ~WaitThatASignalEnds();

    /// For a signal handler: whether the process waits so. Safe in a signal handler.
    [[nodiscard]] static bool isUnderWay();

    /// Waits until the descriptor, which does not block, takes a write: 0, or the error of the wait. A signal that the
    /// handler returns from ends it early with 0.
    [[nodiscard]] int forRoom(int descriptor) const;

    /// Opens the file by its name for writing, in the thread's signal mask before its holds: a FIFO's open waits for
    /// its reader. Gives the descriptor, or -1 with errno set, EINTR where a signal that the handler returns from
    /// came meanwhile.
    [[nodiscard]] int open(const char* path, int flags, mode_t mode) const;

private:
    sigset_t m_unheld;
};

static_assert(std::is_empty_v<SignalsHeldFromFirstChange>,
              "a step keeps no state of its own: what a change does to it lives with the thread's steps");

} // namespace Common::Synchronization
