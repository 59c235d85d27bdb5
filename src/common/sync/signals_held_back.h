#pragma once

#include "common/non_copyable.h"

#include <csignal>

namespace Common::Synchronization {

/// Holds back every signal to this thread for its lifetime, so that what it guards happens whole before a signal can
/// end the process. A signal that arrives meanwhile comes when the outermost one ends, and is handled as it would have
/// been. Keep what it guards short: an administrator's interrupt waits for it.
class SignalsHeldBack : private NonCopyable {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();

private:
    sigset_t m_before;
};

} // namespace Common::Synchronization
