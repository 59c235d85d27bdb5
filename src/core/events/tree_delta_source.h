#pragma once

#include "core/events/event_poller.h"

/// The source of events about changes in a tree; it runs one poller for each watched device.
///
/// All its pollers share one interval: the ATTR_NAME_POLL_INTERVAL_DELAY, in milliseconds, of the first subscription,
/// which later ones can only lower, and not to 0. Destroying the source stops them.
class EventSourceKYTEModTreeDelta final : public Core::DeviceEventSource {
public:
    /// Only the root of a tree.
    bool AcceptsDevice(const Core::DevicePtr& device) const override;

    /// A subscriber that subscribes twice gets every event twice.
    void Subscribe(const Core::AttributeMap& settings, const Core::DevicePtr& device,
                   const Core::EventSubscriberPtr& subscriber, const Core::EventContext& context) override;

    /// When the last subscriber of a device goes, waits for its poller to end.
    void Unsubscribe(const Core::DevicePtr& device, const Core::EventSubscriberPtr& subscriber) override;

    std::uint32_t GetPollInterval() const { return m_pollInterval; }

private:
    using Pollers = std::list<std::unique_ptr<EventPollerThread>>;
    static constexpr std::uint32_t kIntervalNotSet = 300001;

    void RequestInterval(std::uint32_t milliseconds);
    Pollers::iterator FindPoller(const Core::DevicePtr& device);

    std::atomic<std::uint32_t> m_pollInterval = kIntervalNotSet;
    Pollers m_pollers;
};
