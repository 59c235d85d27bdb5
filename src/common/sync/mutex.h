#pragma once

#include "common/non_copyable.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Common::Synchronization {

using ProcessMutex = std::mutex;

/// A mutex that its owner may take again. An unlock by a thread that does not hold it changes nothing.
class RecursiveProcessMutex : private NonCopyable {
public:
    void lock();
    void unlock();

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner;
    int m_depth = 0; ///< Only the owner touches it.
};

/// Holds a mutex for the length of a block.
template <typename Lockable>
class [[nodiscard]] ScopedMutexLock : private NonCopyable {
public:
    explicit ScopedMutexLock(Lockable& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~ScopedMutexLock() { m_mutex.unlock(); }

private:
    Lockable& m_mutex;
};

} // namespace Common::Synchronization
