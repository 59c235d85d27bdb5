#pragma once

#include "core/events/event_source.h"

/// Reports the differences between two states of a subtree as events: a device that appeared, one that disappeared,
/// and each attribute that changed, came or went.
class EventDelta {
public:
    explicit EventDelta(Core::EventSubscriber& subscriber) : m_subscriber(subscriber) {}

    /// Devices are paired by identity, not by position; either side may be null. A parent's events come before its
    /// children's, and those of new children last.
    void DiffDeviceTrees(const Core::Device* earlier, const Core::Device* later);

private:
    void DiffChildren(const Core::Device* earlier, const Core::Device* later);
    void EmitPresenceEvent(const Core::Device& device, const char* qualifier);
    void EmitAttributeChanges(const Core::Device& earlier, const Core::Device& later);
    void EmitChange(const Core::Device& device, std::string_view name, const Core::AttributeValue& oldValue,
                    const Core::AttributeValue& newValue);
    void EmitDeviceEvent(Core::AttributeSource event, const Core::Device& device, const char* qualifier);

    Core::EventSubscriber& m_subscriber;
};
