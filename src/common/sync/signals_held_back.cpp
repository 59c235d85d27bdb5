#include "common/sync/signals_held_back.h"

#include <pthread.h>

namespace Common::Synchronization {

SignalsHeldBack::SignalsHeldBack()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &m_before);
}

SignalsHeldBack::~SignalsHeldBack()
{
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

} // namespace Common::Synchronization
