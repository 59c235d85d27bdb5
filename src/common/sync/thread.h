#pragma once

#include "common/non_copyable.h"

#include <memory>
#include <optional>
#include <pthread.h>
#include <vector>

namespace Common::Synchronization {

/// The work of a thread. Its creator keeps it alive until the thread has ended.
class Threadable {
public:
    virtual ~Threadable() = default;
    virtual void operator()() = 0;

    /// Runs on the thread, after the work.
    virtual void onExit() {}
};

/// The handle of a thread. One that is destroyed unjoined lets its thread run on. The thread holds back the signals
/// that ask the process to end, as `SignalsHeldBack` does, for its life: they are the starting thread's to take.
class Thread : private NonCopyable {
public:
    Thread() = default;

    /// Starts at once; isAttached tells whether that worked.
    explicit Thread(Threadable& work) { static_cast<void>(start(work)); }
    ~Thread() { detach(); }

    /// Detaches an earlier thread. False when the system refuses a new one: the work then never runs.
    [[nodiscard]] bool start(Threadable& work);

    /// Starts a thread that nobody will join.
    [[nodiscard]] static bool spawn(Threadable& work);

    bool isAttached() const { return m_thread.has_value(); }

    // Both leave the handle empty, and do nothing to an empty one.
    void join();
    void detach();

    /// An empty handle equals none.
    bool operator==(const Thread& other) const;

private:
    std::optional<pthread_t> m_thread;
};

/// Threads that are joined together.
class ThreadGroup {
public:
    /// A running thread is listed once, however often it is added.
    void add(std::shared_ptr<Thread> thread);
    void remove(const Thread& thread);

    /// In the order of adding. The entries stay.
    void joinAll();
    void clear() { m_threads.clear(); }
    std::size_t size() const { return m_threads.size(); }

private:
    std::vector<std::shared_ptr<Thread>> m_threads;
};

} // namespace Common::Synchronization
