#include "core/events/tree_delta_source.h"

#include "common/numbers.h"
#include "core/root_device.h"

using Common::Synchronization::ScopedMutexLock;
using Interface::KYTEMod::EventSourceTreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY;

bool EventSourceKYTEModTreeDelta::AcceptsDevice(const Core::DevicePtr& device) const
{
    return dynamic_cast<const Core::RootDevice*>(device.get()) != nullptr;
}

void EventSourceKYTEModTreeDelta::Subscribe(const Core::AttributeMap& settings, const Core::DevicePtr& device,
                                            const Core::EventSubscriberPtr& subscriber,
                                            const Core::EventContext& context)
{
    const ScopedMutexLock lock(GetTreeDeltaMutex());
    RequestInterval(StringToUInt32(settings.valueOr(ATTR_NAME_POLL_INTERVAL_DELAY).toString()));

    auto poller = FindPoller(device);
    if (poller == m_pollers.end()) {
        auto started = EventPollerThread::Start(device, m_pollInterval);
        if (!started)
            return;
        poller = m_pollers.insert(m_pollers.end(), std::move(started));
    }
    (*poller)->AddSubscriber(subscriber, context);
}

void EventSourceKYTEModTreeDelta::Unsubscribe(const Core::DevicePtr& device, const Core::EventSubscriberPtr& subscriber)
{
    Pollers retired; // Outlives the lock, which a poller may need in order to end.
    const ScopedMutexLock lock(GetTreeDeltaMutex());
    const auto poller = FindPoller(device);
    if (poller == m_pollers.end())
        return;

    (*poller)->RemoveSubscriber(subscriber);
    if (!(*poller)->HasSubscribers())
        retired.splice(retired.end(), m_pollers, poller);
}

void EventSourceKYTEModTreeDelta::RequestInterval(std::uint32_t milliseconds)
{
    if (m_pollInterval == kIntervalNotSet || (milliseconds != 0 && milliseconds < m_pollInterval))
        m_pollInterval = milliseconds;
}

EventSourceKYTEModTreeDelta::Pollers::iterator EventSourceKYTEModTreeDelta::FindPoller(const Core::DevicePtr& device)
{
    return std::find_if(m_pollers.begin(), m_pollers.end(),
                        [&](const auto& poller) { return poller->Watches(device); });
}
