#include "common/sync/signals_held_back.h"

#include <algorithm>
#include <atomic>
#include <optional>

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
    std::atomic<int> keptSignal{0}; ///< The first fault's signal sent during a hold; 0 when none.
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

} // namespace

SignalsHeldBack::SignalsHeldBack()
{
    sigset_t held;
    sigfillset(&held);
    for (const int fault : kFaults)
        sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &m_before);
    holds().depth.fetch_add(1);
}

SignalsHeldBack::~SignalsHeldBack()
{
    const bool outermost = holds().depth.fetch_sub(1) == 1;
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    if (!outermost)
        return;
    // Once the depth is 0 the handler no longer keeps a signal, so one kept is taken here, or none arrives after.
    if (const int kept = holds().keptSignal.exchange(0))
        raise(kept);
}

bool SignalsHeldBack::keepsForLater(int signalNumber)
{
    if (holds().depth.load() == 0 || std::ranges::find(kFaults, signalNumber) == std::end(kFaults))
        return false;
    int none = 0;
    holds().keptSignal.compare_exchange_strong(none, signalNumber);
    return true;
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

} // namespace Common::Synchronization
