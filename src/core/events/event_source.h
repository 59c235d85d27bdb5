#pragma once

#include "core/attribute_source.h"
#include "core/fwd.h"

namespace Core {

class EventSubscriber {
public:
    virtual ~EventSubscriber() = default;

    /// Called on the source's own thread, where it must neither subscribe nor unsubscribe. The record is valid only
    /// during the call.
    virtual void AddEvent(const AttributeSource& event) = 0;
};

using EventSubscriberPtr = std::shared_ptr<EventSubscriber>;

/// Anything that a client wants kept alive for as long as it is subscribed. A source never reads it.
using EventContext = std::shared_ptr<void>;

class EventSource {
public:
    virtual ~EventSource() = default;
};

/// A source of events about devices.
class DeviceEventSource : public EventSource {
public:
    virtual bool AcceptsDevice(const DevicePtr& device) const = 0;
    virtual void Subscribe(const AttributeMap& settings, const DevicePtr& device, const EventSubscriberPtr& subscriber,
                           const EventContext& context) = 0;

    /// Ends all deliveries to that subscriber for that device.
    virtual void Unsubscribe(const DevicePtr& device, const EventSubscriberPtr& subscriber) = 0;
};

} // namespace Core
