#pragma once

#include "common/containers.h"
#include "core/device_subscriber.h"

namespace Core {

/// Hands a device to each subscriber, in the order of subscribing. It has no lock: do not subscribe while another
/// thread may publish.
class DeviceEventPublisher {
public:
    bool HasSubscriber(const std::shared_ptr<DeviceSubscriber>& subscriber) const
    {
        return Common::contains(m_subscribers, subscriber);
    }

    void Subscribe(const std::shared_ptr<DeviceSubscriber>& subscriber)
    {
        if (!HasSubscriber(subscriber))
            m_subscribers.push_back(subscriber);
    }

    void Publish(const DevicePtr& device) const
    {
        for (const auto& subscriber : m_subscribers)
            subscriber->AddDevice(device);
    }

private:
    std::list<std::shared_ptr<DeviceSubscriber>> m_subscribers;
};

} // namespace Core
