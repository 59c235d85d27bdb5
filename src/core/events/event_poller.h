#pragma once

#include "common/sync/mutex.h"
#include "common/sync/thread.h"
#include "core/events/event_source.h"

#include <atomic>

/// Guards every tree-delta source, the subscribers of every poller and every poll cycle. It is taken after the
/// event-source registry's mutex and before any reenumeration.
Common::Synchronization::RecursiveProcessMutex& GetTreeDeltaMutex();

/// Watches a device on a thread of its own: rediscovers a private copy of the tree at intervals and reports what
/// changed. The real tree is never reenumerated. It ends by itself when the device leaves its tree.
class EventPollerThread final : public Common::Synchronization::Threadable {
public:
    /// Copies the tree and starts polling. Null for a device that is not part of a tree with a root, and when no
    /// thread can be had. The interval, in milliseconds, is read afresh for every wait and must outlive the poller.
    static std::unique_ptr<EventPollerThread> Start(const Core::DevicePtr& watched,
                                                    const std::atomic<std::uint32_t>& pollInterval);

    EventPollerThread(Core::DevicePtr watched, const std::atomic<std::uint32_t>& pollInterval);

    /// Waits for the thread, which may be waiting for the tree-delta mutex: do not hold that here.
    ~EventPollerThread() override;

    // The caller holds the tree-delta mutex.
    bool Watches(const Core::DevicePtr& device) const;
    void AddSubscriber(Core::EventSubscriberPtr subscriber, Core::EventContext context);
    void RemoveSubscriber(const Core::EventSubscriberPtr& subscriber);
    bool HasSubscribers() const { return !m_subscribers.empty(); }

private:
    struct TreeDeltaSubscriber {
        Core::EventSubscriberPtr subscriber;
        Core::EventContext context;
    };

    void operator()() override;
    bool ShouldGoOn() const;
    void WaitForNextCycle() const;
    void ReportChanges();

    const Core::DevicePtr m_watched;
    const std::atomic<std::uint32_t>& m_pollInterval;
    std::atomic<bool> m_running = true;
    std::vector<TreeDeltaSubscriber> m_subscribers;
    Core::DevicePtr m_privateRoot;
    Core::DevicePtr m_counterpart; ///< The watched device in the private tree.
    Common::Synchronization::Thread m_thread;
};
