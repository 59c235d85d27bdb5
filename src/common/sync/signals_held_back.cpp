#include "common/sync/signals_held_back.h"

#include <pthread.h>

namespace Common::Synchronization {
namespace {

/// What a faulting instruction raises. The kernel does not wait for these: while they are held back, it ends the
/// process at once, past the handler that frees its locks and past a sanitizer's report. (An abort unblocks its own
/// signal, so that one can wait with the others.)
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

} // namespace

SignalsHeldBack::SignalsHeldBack()
{
    sigset_t held;
    sigfillset(&held);
    for (const int fault : kFaults)
        sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &m_before);
}

SignalsHeldBack::~SignalsHeldBack()
{
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

} // namespace Common::Synchronization
