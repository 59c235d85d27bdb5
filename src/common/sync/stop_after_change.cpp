#include "common/sync/stop_after_change.h"

#include "common/sync/signals_held_back.h"

#include <atomic>
#include <optional>

namespace Common::Synchronization {
namespace {

/// Shared with signal handlers, hence lock-free atomics only.
struct Stop {
    std::atomic<StopAfterChange::Stopper> stopper{nullptr};
    std::atomic<bool> mayHaveChanged{false};
    std::atomic<int> signalNumber{0};    ///< The signal that waits; 0 while none does.
    std::atomic<bool> isStopping{false}; ///< The stopper is saying what the run changed.
    std::atomic<unsigned> heldWith{0};   ///< The hold whose end delivered the signal that waits; 0 where none did.
};

static_assert(std::atomic<StopAfterChange::Stopper>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "a signal handler may touch only lock-free atomics");

Stop& stop()
{
    static Stop state;
    return state;
}

} // namespace

void StopAfterChange::install(Stopper stopper)
{
    stop().signalNumber.store(0);
    stop().mayHaveChanged.store(false);
    stop().isStopping.store(false);
    stop().heldWith.store(0);
    stop().stopper.store(stopper);
}

void StopAfterChange::noteMayChange()
{
    stop().mayHaveChanged.store(true);
}

bool StopAfterChange::defer(int signalNumber)
{
    // The run is writing what it changed: that is short, and a report cut short would say less than none.
    if (stop().isStopping.load())
        return true;
    if (stop().stopper.load() == nullptr || !stop().mayHaveChanged.load())
        return false;
    // One that comes while another waits ends the run at once, as the first would have without the wait: who asks
    // twice does not mean to wait for the reads of the operation under way. Signals that one step held back come
    // together at its end, whatever their order, and so ask once: the first of them waits for the others.
    const unsigned release = SignalsHeldBack::releaseDelivering();
    int none = 0;
    if (stop().signalNumber.compare_exchange_strong(none, signalNumber)) {
        stop().heldWith.store(release);
        return true;
    }
    return release != 0 && stop().heldWith.load() == release;
}

bool StopAfterChange::isWaiting()
{
    return stop().signalNumber.load() != 0;
}

void StopAfterChange::honour()
{
    const int signalNumber = stop().signalNumber.load();
    const Stopper stopper = stop().stopper.load();
    if (signalNumber == 0 || stopper == nullptr)
        return;
    // A later signal waits for the report, unless the report waits for a file that takes nothing, which it then ends.
    const SignalsHeldBack untilReported;
    stop().isStopping.store(true);
    stopper(signalNumber);
}

void StopAfterChange::uninstallAndHonour()
{
    // A signal handler runs on the thread that it interrupts, so it either kept its signal before the exchange or finds
    // no stopper after it.
    std::optional<SignalsHeldBack> untilReported;
    if (stop().signalNumber.load() != 0) {
        untilReported.emplace();
        stop().isStopping.store(true);
    }
    const Stopper stopper = stop().stopper.exchange(nullptr);
    if (const int signalNumber = stop().signalNumber.exchange(0); stopper && signalNumber != 0)
        stopper(signalNumber);
}

} // namespace Common::Synchronization
