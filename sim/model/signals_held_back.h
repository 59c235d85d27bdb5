#pragma once

#include <csignal>

#include <pthread.h>

namespace Sim {

/// Holds back every signal to this thread for its lifetime; those that arrive meanwhile come when it ends. A change to
/// the machine and its writing back thus happen whole or not at all, as on a real device.
class SignalsHeldBack {
public:
    SignalsHeldBack()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &m_before);
    }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
    ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

private:
    sigset_t m_before;
};

} // namespace Sim
