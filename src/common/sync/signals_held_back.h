#pragma once

#include "common/non_copyable.h"

#include <csignal>

namespace Common::Synchronization {

/// Holds back the signals to this thread for its lifetime, so that what it guards happens whole before a signal can
/// end the process. A signal that arrives meanwhile comes when the outermost one ends, and is handled as it would have
/// been. Keep what it guards short: an administrator's interrupt waits for it. A crash is not held back: the signals of
/// a faulting instruction, and an abort, end the process through their handlers as before.
class SignalsHeldBack : private NonCopyable {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();

private:
    sigset_t m_before;
};

} // namespace Common::Synchronization
