#include "common/sync/signals_held_back.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>

namespace Common::Synchronization {
namespace {

/// What a faulting instruction raises. The kernel does not wait for these: while they are held back, it ends the
/// process at once, past the handler that frees its locks and past a sanitizer's report. (An abort unblocks its own
/// signal, so that one can wait with the others.)
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

/// Shared with signal handlers, hence lock-free atomics only.
struct Holds {
    std::atomic<int> depth{0};
    std::atomic<int> keptSignal{0};     ///< The first fault's signal sent during a hold; 0 when none.
    std::atomic<unsigned> releases{0};  ///< Of outermost holds, so far.
    std::atomic<unsigned> releasing{0}; ///< The outermost hold that delivers what it kept; 0 outside that.
    std::atomic<int> waits{0};          ///< Waits that a signal ends, under way.
};

Holds& holds()
{
    static Holds state;
    return state;
}

/// The steps of this thread that are under way, and the hold that a change within them began: signal masks are a
/// thread's own. Kept apart from the step objects, which may be const.
struct Steps {
    int depth = 0;
    std::optional<SignalsHeldBack> held;
};

Steps& steps()
{
    thread_local Steps state;
    return state;
}

/// The holds of this thread, and its signal mask before the outermost of them.
struct ThreadHolds {
    int depth = 0;
    sigset_t before{};
};

ThreadHolds& threadHolds()
{
    thread_local ThreadHolds state;
    return state;
}

} // namespace

SignalsHeldBack::SignalsHeldBack()
{
    sigset_t held;
    sigfillset(&held);
    for (const int fault : kFaults)
        sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &m_before);
    if (threadHolds().depth++ == 0)
        threadHolds().before = m_before;
    holds().depth.fetch_add(1);
}

SignalsHeldBack::~SignalsHeldBack()
{
    --threadHolds().depth;
    const bool outermost = holds().depth.fetch_sub(1) == 1;
    // The signals that the hold kept are delivered before the mask call returns, one after another.
    if (outermost)
        holds().releasing.store(holds().releases.fetch_add(1) + 1);
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    if (!outermost)
        return;
    // Once the depth is 0 the handler no longer keeps a signal, so one kept is taken here, or none arrives after. It
    // is one of those that this hold delivers.
    if (const int kept = holds().keptSignal.exchange(0))
        raise(kept);
    holds().releasing.store(0);
}

bool SignalsHeldBack::keepsForLater(int signalNumber)
{
    if (holds().depth.load() == 0 || std::ranges::find(kFaults, signalNumber) == std::end(kFaults))
        return false;
    int none = 0;
    holds().keptSignal.compare_exchange_strong(none, signalNumber);
    return true;
}

bool SignalsHeldBack::isFault(int signalNumber, const siginfo_t* info)
{
    // The kernel gives the signals of a fault a positive code; kill, tgkill, sigqueue and raise give none.
    return info != nullptr && info->si_code > 0 && std::ranges::find(kFaults, signalNumber) != std::end(kFaults);
}

unsigned SignalsHeldBack::releaseDelivering()
{
    return holds().releasing.load();
}

SignalsHeldFromFirstChange::SignalsHeldFromFirstChange()
{
    ++steps().depth;
}

SignalsHeldFromFirstChange::~SignalsHeldFromFirstChange()
{
    // The outermost step ends the hold, and with it the wait of a signal that came meanwhile.
    if (--steps().depth == 0)
        steps().held.reset();
}

void SignalsHeldFromFirstChange::aboutToChange()
{
    if (Steps& under = steps(); under.depth > 0 && !under.held)
        under.held.emplace();
}

bool SignalsHeldBack::isOneWaiting()
{
    if (holds().keptSignal.load() != 0)
        return true;
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return false;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        // A write past the file size limit is no request to stop.
        if (signalNumber == SIGXFSZ || sigismember(&pending, signalNumber) != 1)
            continue;
        struct sigaction action = {};
        if (sigaction(signalNumber, nullptr, &action) != 0)
            continue;
        const bool isHandled = (action.sa_flags & SA_SIGINFO) != 0
                                   ? action.sa_sigaction != nullptr
                                   : action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
        if (isHandled)
            return true;
    }
    return false;
}

WaitThatASignalEnds::WaitThatASignalEnds()
{
    if (threadHolds().depth > 0)
        m_unheld = threadHolds().before;
    else
        pthread_sigmask(SIG_BLOCK, nullptr, &m_unheld);
    holds().waits.fetch_add(1);
}

WaitThatASignalEnds::~WaitThatASignalEnds()
{
    holds().waits.fetch_sub(1);
}

bool WaitThatASignalEnds::isUnderWay()
{
    return holds().waits.load() > 0;
}

int WaitThatASignalEnds::forRoom(int descriptor) const
{
    pollfd room{.fd = descriptor, .events = POLLOUT, .revents = 0};
    // What the file says once it is ready, such as that its reader has gone, the next write tells.
    if (::ppoll(&room, 1, nullptr, &m_unheld) < 0 && errno != EINTR)
        return errno;
    return 0;
}

int WaitThatASignalEnds::open(const char* path, int flags, mode_t mode) const
{
    sigset_t held;
    pthread_sigmask(SIG_SETMASK, &m_unheld, &held);
    const int descriptor = ::open(path, flags, mode);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
    errno = error;
    return descriptor;
}

} // namespace Common::Synchronization
