#pragma once

#include "common/non_copyable.h"

#include <csignal>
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
    /// process sent. Safe in a signal handler.
    [[nodiscard]] static bool keepsForLater(int signalNumber);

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

static_assert(std::is_empty_v<SignalsHeldFromFirstChange>,
              "a step keeps no state of its own: what a change does to it lives with the thread's steps");

} // namespace Common::Synchronization
