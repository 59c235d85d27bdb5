#include "core/events/event_poller.h"

#include "common/timing.h"
#include "core/device_queries.h"
#include "core/events/event_delta.h"
#include "interface/vocabulary.h"

namespace {

constexpr std::uint32_t kWaitStepMilliseconds = 500;
constexpr std::uint64_t kMillisecondsPerSecond = 1000;

/// Events tell of devices and attributes only; nobody looks at the copy's associations or write operations.
class EventRefreshPredicate final : public Core::Device::ReenumeratePredicate {
    bool ShouldCreateAssociations(const Core::Device&, std::string_view) const override { return false; }
    bool DeferFilters() const override { return true; }
};

} // namespace

Common::Synchronization::RecursiveProcessMutex& GetTreeDeltaMutex()
{
    static Common::Synchronization::RecursiveProcessMutex mutex;
    return mutex;
}

std::unique_ptr<EventPollerThread> EventPollerThread::Start(const Core::DevicePtr& watched,
                                                            const std::atomic<std::uint32_t>& pollInterval)
{
    auto poller = std::make_unique<EventPollerThread>(watched, pollInterval);
    if (!poller->m_counterpart || !poller->m_thread.start(*poller))
        return nullptr;
    return poller;
}

EventPollerThread::EventPollerThread(Core::DevicePtr watched, const std::atomic<std::uint32_t>& pollInterval)
    : m_watched(std::move(watched)), m_pollInterval(pollInterval)
{
    // Attributes have no lock, so the real tree is read here, on the thread that owns it.
    if (const Core::DevicePtr root = Core::findRoot(m_watched)) {
        m_privateRoot = root->CloneTree();
        m_counterpart =
            Core::findByUniqueId(m_privateRoot, m_watched->GetValueFor(Interface::Vocabulary::ATTR_NAME_UNIQUE_ID));
    }
}

EventPollerThread::~EventPollerThread()
{
    m_running = false;
    m_thread.join();
}

bool EventPollerThread::Watches(const Core::DevicePtr& device) const
{
    return m_watched->IsSame(device.get());
}

void EventPollerThread::AddSubscriber(Core::EventSubscriberPtr subscriber, Core::EventContext context)
{
    m_subscribers.push_back({std::move(subscriber), std::move(context)});
}

void EventPollerThread::RemoveSubscriber(const Core::EventSubscriberPtr& subscriber)
{
    std::erase_if(m_subscribers, [&](const TreeDeltaSubscriber& entry) { return entry.subscriber == subscriber; });
}

void EventPollerThread::operator()()
{
    while (ShouldGoOn()) {
        WaitForNextCycle();
        if (ShouldGoOn())
            ReportChanges();
    }
    m_privateRoot->Reset();
}

bool EventPollerThread::ShouldGoOn() const
{
    return m_running && m_watched->GetSelf() != nullptr;
}

void EventPollerThread::WaitForNextCycle() const
{
    const std::uint32_t interval = m_pollInterval;
    const std::time_t start = Common::time().seconds();
    // Unsigned, so that a clock that is set back ends the wait instead of prolonging it.
    const auto waited = [&] {
        return static_cast<std::uint64_t>(Common::time().seconds() - start) * kMillisecondsPerSecond;
    };
    while (m_running && waited() < interval)
        Common::sleepMilliseconds(kWaitStepMilliseconds);
}

void EventPollerThread::ReportChanges()
{
    const Common::Synchronization::ScopedMutexLock lock(GetTreeDeltaMutex());
    const Core::DevicePtr snapshot = m_counterpart->CloneTree();
    m_counterpart->Reenumerate(EventRefreshPredicate());
    for (const TreeDeltaSubscriber& entry : m_subscribers)
        EventDelta(*entry.subscriber).DiffDeviceTrees(snapshot.get(), m_counterpart.get());
    snapshot->Reset();
}
